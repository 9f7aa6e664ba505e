/*
 * Adds two separate behaviours to an editable combo box. With completion on, a key release looks
 * up the first item that begins with the text and selects the part the user has not typed. With
 * the current-only-from-list mode on, the base class handles each event first, and a current item
 * it chose merely by matching the text is then put back through setCurrentKeepingText.
 */
#include "options/completingcombobox.h"

#include "common/text.h"
#include "common/textinput.h"
#include "options/programoptions.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QSignalBlocker>

TCompletingComboBox::TCompletingComboBox(QWidget* parent) : QComboBox(parent) {
    setEditable(true);
    setInsertPolicy(QComboBox::NoInsert);
    setCompleter(nullptr); // the completion is our own
    setMaxVisibleItems(16);
    RestrictToWin1250(this);
    // textEdited comes from the user's edits only, not from setText, so restoring the text below
    // does not run this again.
    connect(lineEdit(), &QLineEdit::textEdited, this, [this] {
        if (m_currentOnlyFromList && currentIndex() >= 0) setCurrentKeepingText(-1);
    });
}

void TCompletingComboBox::setCurrentKeepingText(int index) {
    QLineEdit* edit = lineEdit();
    // Setting the index overwrites the field with the item's text, or empties it for -1, so text
    // and cursor are saved first.
    const QString text = edit->text();
    const int cursor = edit->cursorPosition();
    const QSignalBlocker block(this);
    setCurrentIndex(index);
    edit->setText(text);
    edit->setCursorPosition(cursor);
}

void TCompletingComboBox::keyPressEvent(QKeyEvent* event) {
    const int before = currentIndex();
    QComboBox::keyPressEvent(event);
    // Only Enter is undone; an arrow key that changes the item is a real pick.
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    if (m_currentOnlyFromList && enter && currentIndex() != before) setCurrentKeepingText(before);
}

void TCompletingComboBox::focusOutEvent(QFocusEvent* event) {
    const int before = currentIndex();
    QComboBox::focusOutEvent(event);
    if (m_currentOnlyFromList && currentIndex() != before) setCurrentKeepingText(before);
}

void TCompletingComboBox::keyReleaseEvent(QKeyEvent* event) {
    QComboBox::keyReleaseEvent(event);
    completeAfterKeyRelease(event->key());
}

void TCompletingComboBox::completeAfterKeyRelease(int key) {
    if (key == Qt::Key_Backspace || key == Qt::Key_Delete || key == Qt::Key_Shift) return;
    if (!m_textCompletion) return;
    QLineEdit* edit = lineEdit();
    if (!edit) return;
    const QString typed = edit->text();
    // An empty text completes to nothing.
    if (typed.isEmpty()) return;
    int found = -1;
    for (int i = 0; i < count(); ++i) {
        if (StartsWithCI(itemText(i), typed)) {
            found = i;
            break;
        }
    }
    if (found < 0) return;
    const int typedLength = int(typed.size());
    const QString item = itemText(found);
    setCurrentIndex(found);
    edit->setText(item);
    // Typing "ma" with "Maria" in the list shows "Maria" with 3 characters selected from position
    // 2, so the next key replaces "ria".
    edit->setSelection(typedLength, int(item.size()) - typedLength);
}

void LoadDictionary(TCompletingComboBox* box, const QStringList& dictionary, bool emptyText) {
    if (!box) return;
    const QString text = box->currentText();
    box->blockSignals(true);
    box->clear();
    box->addItems(dictionary);
    // Adding items to an empty box makes the first one current, which nobody picked.
    box->setCurrentIndex(-1);
    box->setEditText(emptyText ? QString() : text);
    box->blockSignals(false);
    box->setTextCompletion(Options().SLO_AutoUzup);
}
