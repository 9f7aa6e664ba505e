// Masked fields with literals: digits 0-9 only in the digit positions, typed
// or pasted, the literals kept, and one digit check however often the field
// is masked again.
#include "common/textinput.h"

#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QTest>
#include <QValidator>

namespace {
// Each character goes straight to the widget as a press and release that carry only its text, so
// digits that no keyboard layout offers can be typed too.
void typeText(QWidget* w, const QString& text) {
    for (QChar c : text) QTest::sendKeyEvent(QTest::Click, w, Qt::Key_unknown, QString(c), Qt::NoModifier);
}
} // namespace

class TestTextInput : public QObject {
    Q_OBJECT
private slots:
    void literalMask_data();
    void literalMask();
    void maskedAgain();
};

void TestTextInput::literalMask_data() {
    QTest::addColumn<QString>("mask");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("pasted"); // pasted at the end afterwards
    QTest::addColumn<QString>("text");
    QTest::newRow("date filled") << "00-00-0000;_" << "12052010" << "" << "12-05-2010";
    QTest::newRow("date: Arabic-Indic digits refused")
        << "00-00-0000;_" << QString::fromUtf16(u"1\u06632") << "" << "12--";
    QTest::newRow("date: full-width digits only") << "00-00-0000;_" << QString::fromUtf16(u"\uFF11\uFF12") << ""
                                                  << "--";
    QTest::newRow("attendance with its comma") << "000,00;_" << "12345" << "" << "123,45";
    QTest::newRow("mean: Devanagari digit refused") << "0,00;_" << QString::fromUtf16(u"4\u09675") << "" << "4,5";
    QTest::newRow("pasted Arabic-Indic digits refused")
        << "000,00;_" << "9" << QString::fromUtf16(u"\u0664\u0665") << "9,";
    QTest::newRow("pasted 0-9 taken") << "00-00-0000;_" << "0" << "1" << "01--";
}

void TestTextInput::literalMask() {
    QFETCH(QString, mask);
    QFETCH(QString, typed);
    QFETCH(QString, pasted);
    QFETCH(QString, text);
    QLineEdit edit;
    SetDigitMask(&edit, mask);
    edit.show();
    QVERIFY(QTest::qWaitForWindowExposed(&edit));
    edit.setFocus();
    // Typing has to begin at the first mask position, wherever showing and focusing the field left
    // the cursor.
    edit.home(false);
    typeText(&edit, typed);
    if (!pasted.isEmpty()) {
        QApplication::clipboard()->setText(pasted);
        // The paste goes in where typing stopped: "0" typed and "1" pasted give "01--".
        QTest::keyClick(&edit, Qt::Key_V, Qt::ControlModifier);
    }
    QCOMPARE(edit.text(), text);
}

void TestTextInput::maskedAgain() {
    // A field whose mask changes at every refresh keeps a single check.
    QLineEdit edit;
    SetDigitMask(&edit, QStringLiteral("00-00-0000;_"));
    const QValidator* first = edit.validator();
    QVERIFY(first);
    SetDigitMask(&edit, QStringLiteral("000;_"));
    SetDigitMask(&edit, 2);
    // Comparing pointers shows that the first validator object is still in use; the count of
    // children below would reveal a second one left on the field.
    QCOMPARE(edit.validator(), first);
    QCOMPARE(edit.findChildren<QValidator*>().size(), 1);
    QCOMPARE(edit.maxLength(), 2);
    // U+0663 followed by 7: only the 7 may remain, so the check still works after the change to a
    // plain length of two.
    typeText(&edit, QString::fromUtf16(u"\u06637"));
    QCOMPARE(edit.text(), QStringLiteral("7"));
}

QTEST_MAIN(TestTextInput)
#include "test_textinput.moc"
