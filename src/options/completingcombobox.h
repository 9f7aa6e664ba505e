#pragma once
// An editable combo box that completes the typed text with the first list item
// beginning with it, after every key release, when TextCompletion is on.
#include <QComboBox>
#include <QStringList>

class TCompletingComboBox : public QComboBox {
    Q_OBJECT
    Q_PROPERTY(bool TextCompletion READ TextCompletion WRITE setTextCompletion)
public:
    explicit TCompletingComboBox(QWidget* parent = nullptr);

    bool TextCompletion() const { return m_textCompletion; }
    void setTextCompletion(bool on) { m_textCompletion = on; }
    // The completion step, run after the toolkit's own handling of a key release.
    void completeAfterKeyRelease(int key);

protected:
    void keyReleaseEvent(QKeyEvent* event) override;

private:
    bool m_textCompletion = false;
};

// Replaces the box's list by a copy of the dictionary, sets TextCompletion from
// SLO_AutoUzup and, when emptyText is set, empties the typed text.
void LoadDictionary(TCompletingComboBox* box, const QStringList& dictionary, bool emptyText);
