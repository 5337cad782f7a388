#pragma once

#include <QDialog>

namespace vx9 {

// The program's about window: name, version, the decree the declaration
// follows, and the licences of the libraries the program is built on.
class AboutWindow : public QDialog
{
    Q_OBJECT
public:
    explicit AboutWindow(QWidget *parent = nullptr);

    // The text the window shows, as rich text.
    static QString text();
};

} // namespace vx9
