#pragma once

#include "docfile/Progress.h"

#include <QList>
#include <QPointer>
#include <QWidget>

class QLabel;

namespace vx9 {

// The bar of the progress window: a row of LED segments in a lowered bevel,
// without text.
class LedProgressBar : public QWidget
{
    Q_OBJECT
public:
    explicit LedProgressBar(QWidget *parent = nullptr);

    void setRange(int minimum, int maximum);
    void setValue(int value);
    int minimum() const { return minimum_; }
    int maximum() const { return maximum_; }
    int value() const { return value_; }
    // Segments lit at the current value, out of segmentCount().
    int litSegments() const;
    int segmentCount() const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    int minimum_ = 0;
    int maximum_ = 100;
    int value_ = 0;
};

// The small window shown while a document is saved or opened. The work runs
// in the caller, which advances the bar step by step; the whole program shows
// the busy pointer while the window is up. It stays above the other windows,
// but never above a box: one that opens meanwhile sends it out of the way
// until the box has been answered and the work goes on.
class TFProgress : public QWidget, public Progress
{
    Q_OBJECT
public:
    explicit TFProgress(QWidget *parent = nullptr);
    ~TFProgress() override;

    void Mostra(const QString &Titolo, const QString &Messaggio, int Totale) override;
    void Incrementa(int u) override;
    void Nascondi() override;

    QLabel *Label1 = nullptr;
    LedProgressBar *AdvProgressBar1 = nullptr;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void paintNow(bool shown);
    void setLineWidth(int width);
    void comeBackAfterBoxes();

    bool busy_ = false;
    // The boxes it stepped aside for, while some is open.
    QList<QPointer<QWidget>> boxes_;
};

} // namespace vx9
