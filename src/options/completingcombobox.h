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

    // When on, the current item is one the user picked from the list: chosen
    // in the drop-down (mouse or keys) or stepped to with the arrow keys or the
    // wheel. Typing or pasting leaves no item current, even a text equal to an
    // item, and neither leaving the box (a message box taking the focus, the
    // drop-down opening) nor Enter makes the item matching the text current,
    // as the plain combo box does. For boxes without completion.
    void setCurrentOnlyFromList(bool on) { m_currentOnlyFromList = on; }

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    // The current item becomes `index`; the typed text and the cursor stay.
    void setCurrentKeepingText(int index);

    bool m_textCompletion = false;
    bool m_currentOnlyFromList = false;
};

// Replaces the box's list by a copy of the dictionary, sets TextCompletion from
// SLO_AutoUzup and, when emptyText is set, empties the typed text.
void LoadDictionary(TCompletingComboBox* box, const QStringList& dictionary, bool emptyText);
