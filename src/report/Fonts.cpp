#include "report/Fonts.h"

#include <QFontDatabase>
#include <QHash>
#include <QImage>
#include <memory>

namespace vx9::report {

namespace {

struct Substitute
{
    const char *family;
    const char *fallback;
};
// The look the layout was drawn with, and the free fonts of the same metrics
// class that stand in for it on systems without the originals.
constexpr Substitute kSubstitutes[] = {
    {"Verdana", "DejaVu Sans"},
    {"Arial", "Liberation Sans"},
    {"Times New Roman", "Liberation Serif"},
    {"Courier New", "Liberation Mono"},
    {"Tahoma", "DejaVu Sans"},
};

// Rich text names its own fonts; the substitutions make them print with the
// same stand-ins as the template's texts.
void installSubstitutions()
{
    static bool done = false;
    if (done)
        return;
    done = true;
    const QStringList families = QFontDatabase::families();
    for (const Substitute &s : kSubstitutes) {
        const QString f = QString::fromLatin1(s.family);
        if (!families.contains(f, Qt::CaseInsensitive))
            QFont::insertSubstitution(f, QString::fromLatin1(s.fallback));
    }
}

} // namespace

QString resolveFamily(const QString &family)
{
    static QHash<QString, QString> cache;
    const auto found = cache.constFind(family);
    if (found != cache.constEnd())
        return *found;
    installSubstitutions();
    QString resolved = family;
    const QStringList families = QFontDatabase::families();
    if (!families.contains(family, Qt::CaseInsensitive)) {
        for (const Substitute &s : kSubstitutes)
            if (family.compare(QLatin1String(s.family), Qt::CaseInsensitive) == 0)
                resolved = QString::fromLatin1(s.fallback);
    }
    cache.insert(family, resolved);
    return resolved;
}

QFont layoutFont(const QString &family, double pointSize, bool bold, bool italic, bool underline)
{
    QFont f(resolveFamily(family));
    f.setPixelSize(qMax(1, qRound(pointSize * kLayoutDpi / 72.0)));
    f.setBold(bold);
    f.setItalic(italic);
    f.setUnderline(underline);
    // Unhinted outlines scale linearly, so widths measured here hold at
    // every resolution the page is painted at.
    f.setHintingPreference(QFont::PreferNoHinting);
    f.setKerning(true);
    applyNoLigatures(f);
    return f;
}

void applyNoLigatures(QFont &font)
{
    // Shaping joins "fi", "ffi", "fl" into ligature glyphs, which Qt's PDF
    // writer maps back to the wrong characters: a printed declaration must
    // be searchable and copyable as written. Latin text needs no shaping;
    // scripts that do are still shaped.
    font.setStyleStrategy(QFont::StyleStrategy(font.styleStrategy() | QFont::PreferNoShaping));
}

const QFontMetricsF &layoutMetrics(const QFont &font)
{
    static QHash<QString, std::shared_ptr<QFontMetricsF>> cache;
    const QString key = font.key();
    auto it = cache.find(key);
    if (it == cache.end())
        it = cache.insert(key, std::make_shared<QFontMetricsF>(font));
    return **it;
}

QPaintDevice *layoutDevice()
{
    static QImage device = [] {
        QImage img(4, 4, QImage::Format_ARGB32_Premultiplied);
        const int dpm = qRound(kLayoutDpi / 0.0254);
        img.setDotsPerMeterX(dpm);
        img.setDotsPerMeterY(dpm);
        return img;
    }();
    return &device;
}

} // namespace vx9::report
