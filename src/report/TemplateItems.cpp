/*
 * Builds the items and bands of a template from tokenized statements. readItem and readBand look
 * the keyword up in a table whose entry gives the kind and the function that reads its own
 * arguments. Arguments shared by several kinds are read by common helpers or by the two entry
 * points themselves. Both finish by refusing whatever argument no reader asked for, so a new
 * argument has to be read before that call. A finished band is stored in its section, while an
 * item is returned to the caller.
 */
#include "report/TemplateItems.h"

#include "report/TemplateArgs.h"

#include <QRegularExpression>
#include <cmath>

namespace vx9::report::reading {

namespace {

// The place and size every item but `use` has: a check box is a square of
// side w; only a line may run backwards.
void place(Args &a, const Statement &st, TemplateItem &it)
{
    it.x = a.number(QStringLiteral("x"), 0);
    it.y = a.number(QStringLiteral("y"), 0);
    if (it.kind == TemplateItem::Check) {
        // Only w is read here, so an h= on a check box stays untaken and is refused by finish().
        it.w = it.h = a.number(QStringLiteral("w"), 6.3);
        if (it.w <= 0)
            fail(st.line, QStringLiteral("il lato della casella deve essere maggiore di zero"));
    } else {
        it.w = a.number(QStringLiteral("w"), 0);
        it.h = a.number(QStringLiteral("h"), 0);
        // x and y may be negative for any item, for instance to start left of the origin; for a
        // line, a negative w or h gives its direction.
        if (it.kind != TemplateItem::Line && (it.w < 0 || it.h < 0))
            fail(st.line, QStringLiteral("larghezza e altezza non possono essere negative"));
    }
    if (st.content && it.kind != TemplateItem::Rich)
        fail(st.line, QStringLiteral("solo \"rich\" può avere un contenuto con <<"));
}

// x and y are taken before the remaining keys, so they place the block and can never be
// parameters. In "use B x=10 w=5 t=@T.F" the offset is 10 and the parameters are w and t. A
// "$name" as a parameter's value is accepted only when this `use` itself stands in a block.
void readUse(Args &a, const Statement &, TemplateItem &it, bool inBlock)
{
    it.block = a.name(QStringLiteral("del blocco"));
    it.x = a.number(QStringLiteral("x"), 0);
    it.y = a.number(QStringLiteral("y"), 0);
    for (const Token &t : a.remainingKeys())
        it.params.insert(t.key, a.value(t, inBlock));
}

// What a text and a rich text share.
void readWriting(Args &a, TemplateItem &it, bool inBlock)
{
    it.value = a.value(QStringLiteral("value"), inBlock);
    it.font = a.value(QStringLiteral("font"), inBlock);
    it.size = a.measure(QStringLiteral("size"), 0);
    it.grow = a.flag(QStringLiteral("grow"));
}

void readAlignment(Args &a, TemplateItem &it)
{
    const QString al =
        a.choice(QStringLiteral("align"),
                 {QStringLiteral("left"), QStringLiteral("center"), QStringLiteral("right"),
                  QStringLiteral("justify"), QStringLiteral("justify-all")},
                 QStringLiteral("left"));
    using A = TemplateItem::Align;
    // choice() has already refused other words, so the last branch is reached only for "left".
    it.align = al == QLatin1String("center")        ? A::Center
               : al == QLatin1String("right")       ? A::Right
               : al == QLatin1String("justify")     ? A::Justify
               : al == QLatin1String("justify-all") ? A::JustifyAll
                                                    : A::Left;
    const QString va =
        a.choice(QStringLiteral("valign"),
                 {QStringLiteral("top"), QStringLiteral("center"), QStringLiteral("bottom")},
                 QStringLiteral("top"));
    using V = TemplateItem::VAlign;
    it.valign = va == QLatin1String("center")   ? V::Center
                : va == QLatin1String("bottom") ? V::Bottom
                                                : V::Top;
}

void readText(Args &a, const Statement &st, TemplateItem &it, bool inBlock)
{
    readWriting(a, it, inBlock);
    it.bold = a.flag(QStringLiteral("bold"));
    it.italic = a.flag(QStringLiteral("italic"));
    it.underline = a.flag(QStringLiteral("underline"));
    it.wrap = a.flag(QStringLiteral("wrap"));
    it.ruled = a.flag(QStringLiteral("ruled"));
    // A count: "lines=0.5" would otherwise read as no limit at all.
    const double lines = a.number(QStringLiteral("lines"), 0);
    if (lines != std::floor(lines))
        fail(st.line, QStringLiteral("\"lines\" vuole un numero intero"));
    // number() has limited the value to 10000 either way, so the conversion to int cannot
    // overflow.
    it.maxLines = int(lines);
    if (it.maxLines < 0)
        fail(st.line, QStringLiteral("\"lines\" non può essere negativo"));
    readAlignment(a, it);
}

void readRich(Args &a, const Statement &st, TemplateItem &it, bool inBlock)
{
    readWriting(a, it, inBlock);
    if (!st.content)
        return;
    // Only the two together are refused; a rich text with neither passes.
    if (it.value.isSet())
        fail(st.line, QStringLiteral("\"rich\" vuole value= oppure un contenuto con <<, "
                                     "non entrambi"));
    it.content = *st.content;
    it.hasContent = true;
}

void readCheck(Args &a, const Statement &st, TemplateItem &it, bool inBlock)
{
    it.value = a.value(QStringLiteral("value"), inBlock);
    if (!it.value.isSet())
        fail(st.line, QStringLiteral("\"check\" vuole value=@Tabella.Campo"));
}

void readPicture(Args &a, const Statement &st, TemplateItem &it, bool inBlock)
{
    it.value = a.value(QStringLiteral("value"), inBlock);
    it.pictureName = a.value(QStringLiteral("name"), inBlock);
    // Equal answers mean both or neither were given; exactly one source is required.
    if (it.value.isSet() == it.pictureName.isSet())
        fail(st.line, QStringLiteral("\"picture\" vuole value=@Tabella.Campo oppure name=NOME"));
    it.stretch = a.flag(QStringLiteral("stretch"));
    // The bare word and the key cannot both be present, because Args refuses a name written twice.
    // With the key form, stretch stays false and only the option's name is recorded.
    if (const Token *t = a.key(QStringLiteral("stretch"))) {
        if (!t->value.startsWith(QLatin1String("option:")) || t->value.size() <= 7)
            fail(st.line, QStringLiteral("\"stretch\" vuole option:NOME, non %1").arg(q(t->value)));
        // "option:" is seven characters long, so "option:LOGO" leaves "LOGO"; the size test above
        // refuses an empty name.
        it.stretchOption = t->value.mid(7);
    }
    it.center = a.flag(QStringLiteral("center"));
}

void readLine(Args &a, const Statement &, TemplateItem &it, bool)
{
    it.lineWidth = a.measure(QStringLiteral("width"), 0.2);
    it.color = a.color(QStringLiteral("color"), Qt::black, false);
}

// The border may be "none", which gives an invalid colour. The fill has no such word: leaving it
// out gives the same invalid colour, meaning not filled.
void readFrame(Args &a, const Statement &, TemplateItem &it, bool)
{
    it.lineWidth = a.measure(QStringLiteral("width"), 0.2);
    it.color = a.color(QStringLiteral("color"), Qt::black, true);
    it.fill = a.color(QStringLiteral("fill"), QColor(), false);
    it.stretch = a.flag(QStringLiteral("stretch"));
}

// Ties a keyword to its item kind and reader. A new kind of item needs a row in the table below,
// and its reader must take every argument that kind allows.
struct ItemReader
{
    const char *keyword;
    TemplateItem::Kind kind;
    bool placed; // read after its place and size
    void (*read)(Args &, const Statement &, TemplateItem &, bool inBlock);
};

constexpr ItemReader kItemReaders[] = {
    {"use", TemplateItem::Use, false, readUse},
    {"text", TemplateItem::Text, true, readText},
    {"check", TemplateItem::Check, true, readCheck},
    {"picture", TemplateItem::Picture, true, readPicture},
    {"rich", TemplateItem::Rich, true, readRich},
    {"line", TemplateItem::Line, true, readLine},
    {"frame", TemplateItem::Frame, true, readFrame},
};

// Reuses the reference parser by putting "@" before the field: "Clienti.Nome" becomes
// "@Clienti.Nome" and gives table "Clienti" and field "Nome".
void readGroup(Args &a, const Statement &st, TemplateBand &band)
{
    const TemplateValue f = [&] {
        const Token *t = a.key(QStringLiteral("field"));
        if (!t)
            fail(st.line, QStringLiteral("\"group\" vuole field=Tabella.Campo"));
        // A copy, because the statement's own token must keep the text as written.
        Token ref = *t;
        ref.value = QLatin1Char('@') + ref.value;
        return a.value(ref, false);
    }();
    // Catches what the parser accepts but is no field: "page" becomes "@page", and a quoted value
    // comes back as plain text.
    if (f.kind != TemplateValue::Field)
        fail(st.line, QStringLiteral("\"group\" vuole field=Tabella.Campo"));
    band.groupTable = f.table;
    band.groupField = f.field;
    band.outline = a.flag(QStringLiteral("outline"));
}

void readDetail(Args &a, const Statement &st, TemplateBand &band)
{
    band.data = a.word(QStringLiteral("data"));
    band.rangeAll =
        a.choice(QStringLiteral("range"), {QStringLiteral("all"), QStringLiteral("current")},
                 QStringLiteral("current")) == QLatin1String("all");
    // Only range=all depends on data=; an explicit range=current without it passes, being the same
    // as the default.
    if (band.rangeAll && band.data.isEmpty())
        fail(st.line, QStringLiteral("\"range\" vuole anche data=Tabella"));
    band.newPage = a.flag(QStringLiteral("newpage"));
    band.keep = a.flag(QStringLiteral("keep"));
    if (const Token *t = a.key(QStringLiteral("keepnext"))) {
        static const QRegularExpression re(
            QStringLiteral("^([A-Za-z_][A-Za-z0-9_]*)\\.([A-Za-z_][A-Za-z0-9_]*)$"));
        // Written without "@", as in the group's field, and split into table and field by the two
        // captures.
        const auto m = re.match(t->value);
        if (!m.hasMatch())
            fail(st.line, QStringLiteral("\"keepnext\" vuole Tabella.Campo"));
        band.keepNextTable = m.captured(1);
        band.keepNextField = m.captured(2);
    }
}

// Headers and footers have no arguments beyond the common height and grow, but the table needs a
// function to call for each entry.
void readNothingMore(Args &, const Statement &, TemplateBand &) {}

struct BandReader
{
    const char *keyword;
    TemplateBand::Kind kind;
    // Points to the member of the section that holds this kind of band, so readBand can fill any
    // of the four without a switch.
    std::shared_ptr<TemplateBand> TemplateSection::*slot;
    void (*read)(Args &, const Statement &, TemplateBand &);
};

constexpr BandReader kBandReaders[] = {
    {"header", TemplateBand::Header, &TemplateSection::header, readNothingMore},
    {"footer", TemplateBand::Footer, &TemplateSection::footer, readNothingMore},
    {"group", TemplateBand::Group, &TemplateSection::group, readGroup},
    {"detail", TemplateBand::Detail, &TemplateSection::detail, readDetail},
};

// The entry of `table` for `keyword`, or null.
template <typename Entry, size_t N>
const Entry *entryFor(const Entry (&table)[N], const QString &keyword)
{
    // The result points into the table itself, so it stays valid as long as the table does.
    for (const Entry &e : table)
        if (keyword == QLatin1String(e.keyword))
            return &e;
    return nullptr;
}

} // namespace

// inBlock says whether the statement belongs to a block, the only place where "$" parameters are
// accepted.
TemplateItem readItem(const Statement &st, bool inBlock)
{
    Args a(st);
    TemplateItem it;
    it.line = st.line;
    const ItemReader *reader = entryFor(kItemReaders, st.keyword);
    if (!reader)
        fail(st.line, QStringLiteral("parola chiave sconosciuta: %1").arg(q(st.keyword)));
    // Set before place(), whose rules for size and content depend on the kind.
    it.kind = reader->kind;
    if (reader->placed)
        place(a, st, it);
    reader->read(a, st, it, inBlock);
    a.finish();
    return it;
}

// The section is touched only at the end, after all checks, so a statement that fails leaves it as
// it was. The returned pointer shares the band with the section, and changes made through it show
// in both.
std::shared_ptr<TemplateBand> readBand(const Statement &st, TemplateSection &section)
{
    Args a(st);
    auto band = std::make_shared<TemplateBand>();
    band->line = st.line;
    const QString &k = st.keyword;
    const BandReader *reader = entryFor(kBandReaders, k);
    if (!reader)
        fail(st.line, QStringLiteral("parola chiave sconosciuta in una sezione: %1 (attesi header, "
                                     "group, detail, footer, end)")
                          .arg(q(k)));
    band->kind = reader->kind;
    reader->read(a, st, *band);
    // The default -1 marks a missing height, which the next test reports. A negative height that
    // was written is already refused inside measure(), and zero is accepted.
    band->height = a.measure(QStringLiteral("height"), -1);
    if (band->height < 0)
        fail(st.line, QStringLiteral("%1 vuole height=").arg(q(k)));
    band->grow = a.flag(QStringLiteral("grow"));
    a.finish();
    // A reference to the section's own pointer, so the assignment below stores the band there; a
    // section holds at most one band of each kind.
    std::shared_ptr<TemplateBand> &slot = section.*(reader->slot);
    if (slot)
        fail(st.line, QStringLiteral("la sezione ha già una banda %1").arg(q(k)));
    slot = band;
    return band;
}

} // namespace vx9::report::reading
