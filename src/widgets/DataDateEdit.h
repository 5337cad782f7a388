#pragma once

#include "widgets/FieldLink.h"

#include <QDate>
#include <QWidget>

class QCalendarWidget;
class QLineEdit;
class QMenu;
class QToolButton;

namespace vx9 {

// Date box that can be empty: a null date shows as empty text, and the user
// clears the date by deleting the text. The date is typed day/month/year or
// picked from the calendar of the button beside the box.
class DataDateEdit : public QWidget
{
    Q_OBJECT
public:
    DataDateEdit(DataSource *source, const QString &field, QWidget *parent = nullptr);
    FieldLink *link() const { return link_; }

    // The date shown; invalid when the box is empty.
    QDate date() const;
    // Shows a date (invalid: empty) and writes it, as picking it would.
    bool setDate(const QDate &date);
    QLineEdit *lineEdit() const { return edit_; }
    QToolButton *calendarButton() const { return button_; }
    QCalendarWidget *calendar() const { return calendar_; }
    void refresh();

private:
    void commit();
    void picked(const QDate &date);
    void showCalendar();

    FieldLink *link_;
    QLineEdit *edit_;
    QToolButton *button_;
    QMenu *menu_;
    QCalendarWidget *calendar_;
    bool pending_ = false;
};

} // namespace vx9
