#include "shell/Stili.h"

#include <QApplication>
#include <QStyle>

namespace vx9 {

namespace {

struct Look
{
    const char *name;
    QRgb window; // window and panel background
    QRgb button; // tool bars and buttons
    QRgb tabTop; // tab gradient
    QRgb tabBottom;
    QRgb tabSelected; // the active tab
    QRgb border;
    QRgb text; // on the tabs
    QRgb highlight;
};

// Panels stay light enough for dark text in every look: the dark looks show
// their colour on the tab row, where the text is set with it.
QRgb panelText(const Look &l)
{
    return qGray(l.text) > 128 ? 0x000000 : l.text;
}

// Colours after the Office looks of the same names.
constexpr Look kLooks[] = {
    {"Office2003Blue", 0xC3DAF9, 0xDDECFE, 0xE3EFFF, 0x9EBEF5, 0xFFE6A0, 0x002D96, 0x000000,
     0x316AC5},
    {"Office2003Olive", 0xE4E6CA, 0xF4F7DE, 0xF4F7DE, 0xB7C691, 0xFFE6A0, 0x758D5E, 0x000000,
     0x93A070},
    {"Office2003Silver", 0xE4E3EE, 0xF3F3F7, 0xF3F3F7, 0xC0C0D3, 0xFFE6A0, 0x7C7C94, 0x000000,
     0x8C8CA5},
    {"Office2007Luna", 0xBFDBFF, 0xDBE8F9, 0xE4EFFD, 0xAECBF0, 0xFFFFFF, 0x6593CF, 0x15428B,
     0x3C7FB1},
    {"Office2007Obsidian", 0xA4A6A9, 0xC4C6C9, 0x8A8A8A, 0x4C4C4C, 0xD8D8D8, 0x2E2E2E, 0xFFFFFF,
     0x6D91C0},
    {"Office2007Silver", 0xD0D4DD, 0xE8EBF0, 0xF2F4F6, 0xC4CAD4, 0xFFFFFF, 0x8B94A6, 0x000000,
     0x6F82A0},
    {"Office2010Blue", 0xCFDDEE, 0xE9EFF7, 0xEEF3FA, 0xC9D9EE, 0xFFFFFF, 0x8DB2E3, 0x1E395B,
     0x3B78C4},
    {"Office2010Black", 0xAFAFAF, 0xCDCDCD, 0x9A9A9A, 0x565656, 0xE6E6E6, 0x3A3A3A, 0xFFFFFF,
     0x5E86B8},
    {"Office2010Silver", 0xE9ECEE, 0xF7F8F9, 0xFCFCFD, 0xDDE1E6, 0xFFFFFF, 0xA5ACB5, 0x3B3B3B,
     0x6F8DB5},
};

const Look *findLook(const QString &name)
{
    for (const Look &l : kLooks)
        if (name == QLatin1String(l.name))
            return &l;
    return nullptr;
}

QString css(QRgb c)
{
    return QColor(c).name();
}

// Text on the active tab of the dark looks is dark too.
QRgb selectedText(const Look &l)
{
    return qGray(l.tabSelected) > 128 ? (qGray(l.text) > 128 ? 0x000000 : l.text) : 0xFFFFFF;
}

} // namespace

QStringList nomiStili()
{
    QStringList out;
    for (const Look &l : kLooks)
        out << QString::fromLatin1(l.name);
    return out;
}

QPalette paletteStile(const QString &stile)
{
    const Look *l = findLook(stile);
    QPalette p = QApplication::style()->standardPalette();
    if (!l)
        return p;
    p.setColor(QPalette::Window, QColor(l->window));
    p.setColor(QPalette::WindowText, QColor(panelText(*l)));
    p.setColor(QPalette::Button, QColor(l->button));
    p.setColor(QPalette::ButtonText, QColor(panelText(*l)));
    p.setColor(QPalette::Highlight, QColor(l->highlight));
    p.setColor(QPalette::HighlightedText, Qt::white);
    p.setColor(QPalette::Mid, QColor(l->border));
    // Disabled controls keep the standard greyed text, so that a button that
    // cannot be pressed reads as such.
    const QPalette standard = QApplication::style()->standardPalette();
    for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::ButtonText})
        p.setColor(QPalette::Disabled, role, standard.color(QPalette::Disabled, role));
    return p;
}

QString styleSheetStile(const QString &stile)
{
    const Look *l = findLook(stile);
    if (!l)
        return {};
    return QStringLiteral(
               "QTabBar#DichiarazioniTabBar::tab {"
               " background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 %1, stop:1 %2);"
               " color: %4; border: 1px solid %3; border-bottom: none;"
               " border-top-left-radius: 4px; border-top-right-radius: 4px;"
               " padding: 3px 6px; margin-right: 1px; }"
               "QTabBar#DichiarazioniTabBar::tab:selected { background: %5; color: %6; }"
               "QTabBar#DichiarazioniTabBar::tab:!selected { margin-top: 2px; }")
        .arg(css(l->tabTop), css(l->tabBottom), css(l->border), css(l->text), css(l->tabSelected),
             css(selectedText(*l)));
}

} // namespace vx9
