// Reads the text form of a report template (docs/report-template.md) into a
// ReportTemplate. Every mistake stops the reading with its line and an Italian
// reason, so that a typo in a keyword or a flag never prints silently wrong.
// The lines are split into statements by TemplateTokenizer, their arguments
// taken by TemplateArgs, the items and bands read by TemplateItems; here the
// statements are placed in blocks and sections, and the whole is checked.

#include "report/TemplateReader.h"

#include "report/TemplateArgs.h"
#include "report/TemplateItems.h"
#include "report/TemplateTokenizer.h"
#include "util/Error.h"

#include <QSet>

namespace vx9::report {

// A Text comes back without its quotes. A Field with table Ordini and field Data gives
// "@Ordini.Data", and an unset value gives a null string.
QString TemplateValue::source() const
{
    switch (kind) {
    case Text:
        return text;
    case Field:
        return QLatin1Char('@') + table + QLatin1Char('.') + field;
    case Page:
        return QStringLiteral("@page");
    case Pages:
        return QStringLiteral("@pages");
    case Param:
        return QLatin1Char('$') + text;
    case None:
        break;
    }
    return {};
}

QString templateErrorMessage(const QString &nameForMessages, int line, const QString &reason)
{
    return QStringLiteral("Il modello di stampa \"%1\" non è valido (riga %2): %3.")
        .arg(nameForMessages)
        .arg(line)
        .arg(reason);
}

namespace {

using namespace reading;

// Goes through the lines once, keeping in state_ what is open, then runs the checks that need the
// whole template. Mistakes found here leave through fail() as a ParseError, which readTemplate
// turns into the final message. A Reader serves one text: run() consumes the lines and does not
// rewind.
class Reader
{
public:
    Reader(const QByteArray &text, const QString &name) : lines_(splitLines(text))
    {
        tpl_.nameForMessages = name;
    }

    ReportTemplate run()
    {
        while (next_ < lines_.size()) {
            const int lineNo = int(next_) + 1;
            const QString trimmed = lines_[next_].trimmed();
            ++next_;
            // Blank lines and # comments are dropped only between statements; readStatement takes
            // the lines of a heredoc itself, so there they stay part of the content.
            if (trimmed.isEmpty() || trimmed.startsWith(u'#'))
                continue;
            const Statement st = readStatement(trimmed, lineNo);
            if (!versionSeen_) {
                readVersion(st);
                continue;
            }
            // tokenize accepts a <<TAG whatever the keyword, so a content on the wrong statement
            // has to be refused here.
            if (st.content && st.keyword != QLatin1String("rich"))
                fail(lineNo, QStringLiteral("solo \"rich\" può avere un contenuto con <<"));
            place(st);
        }
        checkClosed();
        check();
        return tpl_;
    }

private:
    // A block goes from Top to InBlock and back; a section goes from Top to InSection, and to
    // InBand and back for each band. A section with one band therefore needs two "end" lines.
    // block_, section_ and band_ are current only in the states entered after setting them.
    enum State { Top, InBlock, InSection, InBand };

    // The statement of one line, with the lines of its heredoc content.
    Statement readStatement(const QString &trimmed, int lineNo)
    {
        QString tag;
        Statement st = tokenize(trimmed, lineNo, tag);
        if (tag.isEmpty())
            return st;
        QStringList body;
        bool closed = false;
        while (next_ < lines_.size()) {
            const QString l = lines_[next_++];
            // The closing line is compared trimmed and so may be indented, while content lines
            // keep their blanks. A line holding the tag together with other text is still content.
            if (l.trimmed() == tag) {
                closed = true;
                break;
            }
            body.append(l);
        }
        if (!closed)
            fail(lineNo, QStringLiteral("manca la riga di chiusura %1").arg(q(tag)));
        // Set even when the closing line follows at once: the content is then present but empty,
        // unlike that of a statement without a heredoc.
        st.content = body.join(u'\n');
        return st;
    }

    void readVersion(const Statement &st)
    {
        if (st.keyword != QLatin1String("vx9-report"))
            fail(st.line, QStringLiteral("la prima istruzione deve essere \"vx9-report 1\""));
        Args a(st);
        const auto v = a.positional();
        if (!v || v->value != QLatin1String("1"))
            fail(st.line, QStringLiteral("versione del formato non supportata (attesa 1)"));
        a.finish();
        versionSeen_ = true;
    }

    // A statement where the reading stands: "end" closes what is open.
    void place(const Statement &st)
    {
        const bool end = st.keyword == QLatin1String("end");
        switch (state_) {
        // "end" gets no special treatment here: it falls through to readTopStatement, which
        // refuses it because nothing is open.
        case Top:
            readTop(st);
            return;
        case InBlock:
            if (end)
                close(st, Top);
            else
                block_->items.append(readItem(st, true));
            return;
        case InSection:
            if (end) {
                close(st, Top);
            } else {
                // The section's slot and band_ share one band, so the items appended through band_
                // end up in the section.
                band_ = readBand(st, *section_);
                state_ = InBand;
            }
            return;
        case InBand:
            if (end)
                close(st, InSection);
            else
                band_->items.append(readItem(st, false));
            return;
        }
    }

    void close(const Statement &st, State to)
    {
        Args(st).finish();
        state_ = to;
    }

    void readTop(const Statement &st)
    {
        if (st.keyword == QLatin1String("block"))
            openBlock(st);
        else if (st.keyword == QLatin1String("section"))
            openSection(st);
        else
            readTopStatement(st);
    }

    void openBlock(const Statement &st)
    {
        Args a(st);
        const QString name = a.name(QStringLiteral("del blocco"));
        a.finish();
        // Must come before the [] below, which inserts a missing name: after it, even a first
        // definition would look like a duplicate.
        if (tpl_.blocks.contains(name))
            fail(st.line, QStringLiteral("il blocco %1 è già definito").arg(q(name)));
        block_ = &tpl_.blocks[name];
        block_->name = name;
        block_->line = st.line;
        state_ = InBlock;
    }

    void openSection(const Statement &st)
    {
        Args a(st);
        TemplateSection s;
        s.line = st.line;
        s.name = a.name(QStringLiteral("della sezione"));
        if (const Token *t = a.key(QStringLiteral("outline")))
            s.outline = t->value;
        s.visibleWith = a.word(QStringLiteral("visible-with"));
        s.hideEmpty = a.word(QStringLiteral("hide-empty"));
        a.finish();
        if (sectionNames_.contains(s.name))
            fail(st.line, QStringLiteral("la sezione %1 è già definita").arg(q(s.name)));
        sectionNames_.insert(s.name);
        tpl_.sections.append(s);
        // This address holds until the next append, which may move the vector's elements. Another
        // section can open only after this one is closed, and section_ is then set again.
        section_ = &tpl_.sections.last();
        state_ = InSection;
    }

    // At the end of the text: a version was read, and nothing is left open.
    void checkClosed() const
    {
        const int last = int(lines_.size());
        if (!versionSeen_)
            fail(qMax(1, last), QStringLiteral("il modello è vuoto (manca \"vx9-report 1\")"));
        // What was left open is reported at the line that opened it, since the end of the text
        // would not show where the "end" is missing.
        if (state_ == InBlock)
            fail(block_->line,
                 QStringLiteral("il blocco %1 non è chiuso da \"end\"").arg(q(block_->name)));
        if (state_ == InSection)
            fail(section_->line,
                 QStringLiteral("la sezione %1 non è chiusa da \"end\"").arg(q(section_->name)));
        if (state_ == InBand)
            fail(band_->line, QStringLiteral("la banda non è chiusa da \"end\""));
    }

    void readTopStatement(const Statement &st)
    {
        Args a(st);
        if (st.keyword == QLatin1String("page")) {
            tpl_.pageWidth = a.measure(QStringLiteral("width"), tpl_.pageWidth);
            tpl_.pageHeight = a.measure(QStringLiteral("height"), tpl_.pageHeight);
            tpl_.margin = a.measure(QStringLiteral("margin"), tpl_.margin);
            // Tested after all three measures are read, so that they are judged together. The
            // defaults leave 210 - 2 * 6.35 = 197.3 across; a margin of 105 on that width leaves 0
            // and is refused.
            if (tpl_.pageWidth <= 2 * tpl_.margin || tpl_.pageHeight <= 2 * tpl_.margin)
                fail(st.line, QStringLiteral("i margini non lasciano spazio sulla pagina"));
        } else if (st.keyword == QLatin1String("font")) {
            if (const Token *t = a.key(QStringLiteral("family")))
                tpl_.fontFamily = t->value;
            tpl_.fontSize = a.measure(QStringLiteral("size"), tpl_.fontSize);
            // An item whose size is 0 takes the report's size, so the report's own size cannot be
            // 0 as well.
            if (tpl_.fontSize <= 0)
                fail(st.line, QStringLiteral("\"size\" deve essere maggiore di zero"));
        } else if (st.keyword == QLatin1String("copy")) {
            tpl_.copyName = a.word(QStringLiteral("name"));
            tpl_.copyTable = a.word(QStringLiteral("data"));
            tpl_.copyLine = st.line;
            // An empty copyName stands for "no copy statement", so a statement that gives no name
            // needs this one. copyTable may stay empty: that means one copy.
            if (tpl_.copyName.isEmpty())
                tpl_.copyName = QStringLiteral("Copia");
        } else if (st.keyword == QLatin1String("end")) {
            fail(st.line, QStringLiteral("\"end\" senza un blocco o una sezione aperti"));
        } else {
            fail(st.line, QStringLiteral("parola chiave sconosciuta: %1").arg(q(st.keyword)));
        }
        a.finish();
    }

    // The parameters an item list needs from its `use`.
    static void paramsOf(const QVector<TemplateItem> &items, QSet<QString> &out)
    {
        for (const TemplateItem &it : items) {
            for (const TemplateValue *v : {&it.value, &it.font, &it.pictureName})
                if (v->kind == TemplateValue::Param)
                    out.insert(v->text);
            // A use inside a block can hand on that block's own parameters: if block A gives $t to
            // block B, then A needs t. B's items are not entered here; checkUses compares them
            // with that use.
            for (const TemplateValue &v : it.params)
                if (v.kind == TemplateValue::Param)
                    out.insert(v.text);
        }
    }

    // Checks each use against the block it names, then goes down into that block. stack holds the
    // block names on the current path and is back as it was given when the call returns.
    void checkUses(const QVector<TemplateItem> &items, QStringList &stack)
    {
        for (const TemplateItem &it : items) {
            if (it.kind != TemplateItem::Use)
                continue;
            // Must precede the [] below, which would add the missing block to the map, possibly
            // while check() is walking it.
            if (!tpl_.blocks.contains(it.block))
                fail(it.line, QStringLiteral("il blocco %1 non esiste").arg(q(it.block)));
            // If A uses B and B uses A, the path A, B meets A again and stops here; without this
            // test the recursion would not end.
            if (stack.contains(it.block))
                fail(it.line, QStringLiteral("il blocco %1 usa se stesso").arg(q(it.block)));
            const TemplateBlock &b = tpl_.blocks[it.block];
            QSet<QString> needed;
            paramsOf(b.items, needed);
            // The match is tested both ways: a needed parameter must be given, and a given one
            // must be needed, so a misspelt name is caught.
            for (const QString &p : needed)
                if (!it.params.contains(p))
                    fail(it.line, QStringLiteral("manca il parametro %1 del blocco %2")
                                      .arg(q(p), q(it.block)));
            for (auto p = it.params.begin(); p != it.params.end(); ++p)
                if (!needed.contains(p.key()))
                    fail(it.line, QStringLiteral("il blocco %1 non ha il parametro %2")
                                      .arg(q(it.block), q(p.key())));
            stack.append(it.block);
            checkUses(b.items, stack);
            // Taken off again so that one block can be used twice side by side; only a block
            // nested in itself is refused.
            stack.removeLast();
        }
    }

    void check()
    {
        // Blocks are checked even when no section uses them. The path starts with the block's own
        // name, so that a direct use of itself is found.
        for (const TemplateBlock &b : tpl_.blocks) {
            QStringList stack{b.name};
            checkUses(b.items, stack);
        }
        QSet<QString> names;
        // All the names are gathered first, so a section can depend on one written after it.
        for (const TemplateSection &s : tpl_.sections)
            names.insert(s.name);
        for (const TemplateSection &s : tpl_.sections) {
            if (!s.visibleWith.isEmpty() && !names.contains(s.visibleWith))
                fail(s.line, QStringLiteral("la sezione %1 non esiste").arg(q(s.visibleWith)));
            if (s.visibleWith == s.name)
                fail(s.line, QStringLiteral("una sezione non può dipendere da se stessa"));
            for (const auto &band : {s.header, s.group, s.detail, s.footer}) {
                if (!band)
                    continue;
                QStringList stack;
                checkUses(band->items, stack);
            }
            if (s.group) {
                // A group on table Righe needs a detail band in the same section with data Righe
                // and the whole range; a missing detail fails too.
                if (!s.detail || !s.detail->rangeAll || s.detail->data != s.group->groupTable)
                    fail(s.group->line,
                         QStringLiteral("\"group\" vuole una banda \"detail data=%1 range=all\"")
                             .arg(s.group->groupTable));
            }
        }
    }

    ReportTemplate tpl_;
    const QStringList lines_;
    qsizetype next_ = 0;
    State state_ = Top;
    TemplateBlock *block_ = nullptr;
    TemplateSection *section_ = nullptr;
    std::shared_ptr<TemplateBand> band_;
    bool versionSeen_ = false;
    QSet<QString> sectionNames_;
};

} // namespace

ReportTemplate readTemplate(const QByteArray &text, const QString &nameForMessages)
{
    try {
        // The Reader is built inside the try as well, because splitLines can already fail on bytes
        // that are not UTF-8.
        return Reader(text, nameForMessages).run();
    } catch (const ParseError &e) {
        throw Error(templateErrorMessage(nameForMessages, e.line, e.reason));
    }
}

} // namespace vx9::report
