#pragma once
// The edit field that holds the keyboard focus is painted in START_KolorE (a
// table: its current cell); the other fields of a window's list in the
// window's normal field colour.
#include <QList>
#include <QObject>
#include <QColor>
#include <QPointer>

class QWidget;

QColor ColourFromOption(int bgr); // 0x00BBGGRR

class ActiveFieldHighlight : public QObject {
    Q_OBJECT
public:
    // Watches the focus of the listed fields of one window.
    ActiveFieldHighlight(QWidget* window, const QList<QWidget*>& fields);
    // Paints the fields for the focus as it is now.
    void HighlightActiveField();
    // Fields that run the routine on focus changes but are never highlighted.
    void addQuietField(QWidget* field);
    bool isHighlighted(const QWidget* field) const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QPointer<QWidget> m_window;
    QList<QPointer<QWidget>> m_fields;
};
