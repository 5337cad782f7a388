#pragma once

#include <QWidget>

class QBoxLayout;

namespace vx9 {

class DataLineEdit;
class DataSource;

// "(Riferimento)" and an edit box on the cover's `Riferimento`, so that the
// document's reference can be read and changed from the pages that show it
// at their top right. Named "RiferimentoBox"; its edit box "edRiferimento".
class RiferimentoBox : public QWidget
{
    Q_OBJECT
public:
    // `frontespizio`: the frame's data source of the cover record.
    explicit RiferimentoBox(DataSource *frontespizio, QWidget *parent = nullptr);
    DataLineEdit *edit() const { return edit_; }

private:
    DataLineEdit *edit_;
};

// Puts a RiferimentoBox at the right end of a new row of `layout`, inserted
// at `index` (-1: at the end).
RiferimentoBox *addRiferimentoRow(QBoxLayout *layout, DataSource *frontespizio, int index = -1);

} // namespace vx9
