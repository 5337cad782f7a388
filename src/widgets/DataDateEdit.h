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
// clears the date by deleting the text. The date is typed day/month/year
// ("21/06/2025", "21/6/25", "21062025", "210625") or picked from the
// calendar of the button beside the box. A text that is no date is refused
// once and stays in the box, selected, for correction.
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

    // The date a user's text names: day, month and year in the order of the
    // regional settings, with separators or as digits only (eight digits,
    // or six with a two-digit year); invalid when it names none.
    static QDate typedDate(const QString &text);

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
    // The text last refused, until the user changes it; while its refusal
    // is being said, nothing is written.
    QString refused_;
    QString refusedOver_; // the date the field held then, as shown
    bool reporting_ = false;
};

} // namespace vx9
