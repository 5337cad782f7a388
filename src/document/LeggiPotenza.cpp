// The maximum power of the plant, read from the declaration's text.

#include "document/ControlloDocumento.h"

#include <QRegularExpression>

namespace vx9 {

// Turns the text into comparison signs and digits, takes its first number as kilowatts and weighs
// it against 6 with the sign that stands before it. "Fino a 6 kW" becomes "<=6kw" and gives
// FinoA6kW; a text without a number gives Ignota.
PotenzaImpegnata LeggiPotenza(const QString &testo)
{
    QString t = testo.toLower();
    t.replace(u'≤', QStringLiteral("<=")).replace(u'≥', QStringLiteral(">="));
    t.replace(QStringLiteral("fino a"), QStringLiteral("<="));
    t.replace(QStringLiteral("oltre"), QStringLiteral(">"));
    t.replace(QStringLiteral("superiore a"), QStringLiteral(">"));
    t.replace(QStringLiteral("maggiore di"), QStringLiteral(">"));
    t.replace(QStringLiteral("inferiore a"), QStringLiteral("<"));
    // Spaces go only now: the phrases above are matched with theirs.
    t.remove(u' ');
    // The first number, with a decimal comma or point, and its unit.
    static const QRegularExpression numero(QStringLiteral("(\\d+(?:[.,]\\d+)?)(mw|kva|kw|va|w)?"));
    const QRegularExpressionMatch m = numero.match(t);
    if (!m.hasMatch())
        return PotenzaImpegnata::Ignota;
    bool ok = false;
    double kw = m.captured(1).replace(u',', u'.').toDouble(&ok);
    if (!ok)
        return PotenzaImpegnata::Ignota;
    // A number without a unit counts as kilowatts already; "4500 W" becomes 4.5.
    const QString unita = m.captured(2);
    if (unita == QLatin1String("w") || unita == QLatin1String("va"))
        kw /= 1000;
    else if (unita == QLatin1String("mw"))
        kw *= 1000;
    const QStringView prima = QStringView(t).left(m.capturedStart(0));
    // An upper bound above 6 settles nothing: "<10" may lie on either side.
    if (prima.contains(u"<"))
        return kw <= 6 ? PotenzaImpegnata::FinoA6kW : PotenzaImpegnata::Ignota;
    if (prima.contains(u">="))
        return kw > 6 ? PotenzaImpegnata::Oltre6kW : PotenzaImpegnata::Ignota;
    // Strictly more than 6 is enough here, while ">=6" still includes 6 itself and stays Ignota
    // above.
    if (prima.contains(u">"))
        return kw >= 6 ? PotenzaImpegnata::Oltre6kW : PotenzaImpegnata::Ignota;
    return kw > 6 ? PotenzaImpegnata::Oltre6kW : PotenzaImpegnata::FinoA6kW;
}

} // namespace vx9
