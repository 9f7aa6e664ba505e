#include "options/completingcombobox.h"

#include "common/text.h"
#include "common/textinput.h"
#include "options/programoptions.h"

#include <QKeyEvent>
#include <QLineEdit>

TCompletingComboBox::TCompletingComboBox(QWidget* parent) : QComboBox(parent) {
    setEditable(true);
    setInsertPolicy(QComboBox::NoInsert);
    setCompleter(nullptr); // the completion is our own
    setMaxVisibleItems(16);
    RestrictToWin1250(this);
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
    edit->setSelection(typedLength, int(item.size()) - typedLength);
}

void LoadDictionary(TCompletingComboBox* box, const QStringList& dictionary, bool emptyText) {
    if (!box) return;
    const QString text = box->currentText();
    box->blockSignals(true);
    box->clear();
    box->addItems(dictionary);
    box->setCurrentIndex(-1);
    box->setEditText(emptyText ? QString() : text);
    box->blockSignals(false);
    box->setTextCompletion(Options().SLO_AutoUzup);
}
