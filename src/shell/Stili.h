#pragma once

#include <QPalette>
#include <QString>
#include <QStringList>

class QWidget;

namespace vx9 {

// The interface looks the main window can take, by name: "Office2003Blue",
// "Office2003Olive", "Office2003Silver", "Office2007Luna",
// "Office2007Obsidian", "Office2007Silver", "Office2010Blue",
// "Office2010Black", "Office2010Silver".
QStringList nomiStili();

// The palette of a look; the default look (the style's own palette) for a
// name outside the list.
QPalette paletteStile(const QString &stile);
// The style sheet a look gives the document tab row; empty for the default
// look.
QString styleSheetStile(const QString &stile);

} // namespace vx9
