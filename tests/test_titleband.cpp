// The white title band at the top of the dialogs: each dialog's band, its
// labels, icon and rule, as recorded, once shown.
#include "conference/statisticsdialog.h"
#include "options/optionsdialog.h"
#include "options/pickerdialog.h"
#include "options/remarkdialogs.h"
#include "sheet/bulkentrydialog.h"

#include "fakeplatform.h"
#include "widgettree.h"

#include <QApplication>
#include <QDialog>
#include <QFrame>
#include <QTest>
#include <functional>
#include <memory>

namespace {
// The remark dialogs are given a bare pointer to their picker, so whoever holds the dialog has to
// hold the picker too. It is null for the dialogs that take none.
struct Shown {
    std::unique_ptr<QDialog> dialog;
    std::unique_ptr<TfrmListaWyboru> picker; // the remark dialogs' own
};
using Maker = std::function<Shown()>;
} // namespace
// QTest columns need a registered metatype. The macro specialises a Qt template, so it stands
// outside the unnamed namespace.
Q_DECLARE_METATYPE(Maker)

class TestTitleBand : public QObject {
    Q_OBJECT
private slots:
    void bandLooksAsRecorded_data();
    void bandLooksAsRecorded();
};

// Each row stores a function that builds the dialog, not the dialog itself, so no widget exists
// until the test body has set up its fake platform.
void TestTitleBand::bandLooksAsRecorded_data() {
    QTest::addColumn<Maker>("make");
    QTest::addColumn<QString>("band");
    QTest::addColumn<QString>("rule"); // the line under the band outside it, when there is one
    QTest::addColumn<QString>("fixture");
    QTest::newRow("options") << Maker([] { return Shown{std::make_unique<TfrmOpcje>(), nullptr}; })
                             << "PanelTitle" << "" << "titleband_options.txt";
    QTest::newRow("bulk entry") << Maker([] { return Shown{std::make_unique<TfrmWprPrzedmiotyUczniow>(), nullptr}; })
                                << "Panel1" << "" << "titleband_bulkentry.txt";
    QTest::newRow("statistics") << Maker([] { return Shown{std::make_unique<TfrmStatystykaKlas>(), nullptr}; })
                                << "Panel1" << "Bevel1" << "titleband_statistics.txt";
    QTest::newRow("picker") << Maker([] { return Shown{std::make_unique<TfrmListaWyboru>(), nullptr}; })
                            << "PanelTitle" << "" << "titleband_picker.txt";
    QTest::newRow("teacher remarks") << Maker([] {
        auto picker = std::make_unique<TfrmListaWyboru>();
        auto dialog = std::make_unique<TfrmUwagiUczacego>(picker.get());
        // Moving the unique_ptrs leaves both objects at their addresses, so the pointer the dialog
        // received stays valid.
        return Shown{std::move(dialog), std::move(picker)};
    }) << "PanelTitle" << "" << "titleband_teacherremarks.txt";
    QTest::newRow("behaviour remarks") << Maker([] {
        auto picker = std::make_unique<TfrmListaWyboru>();
        auto dialog = std::make_unique<TfrmUwagiZachowanie>(picker.get());
        return Shown{std::move(dialog), std::move(picker)};
    }) << "PanelTitle" << "" << "titleband_behaviourremarks.txt";
}

void TestTitleBand::bandLooksAsRecorded() {
    QFETCH(Maker, make);
    QFETCH(QString, band);
    QFETCH(QString, rule);
    QFETCH(QString, fixture);
    // Declared before the dialog, so it is in place when the dialog is built and outlives it.
    FakePlatform fake;
    Shown shown = make();
    QDialog* d = shown.dialog.get();
    d->show();
    QVERIFY(QTest::qWaitForWindowExposed(d));
    // Delivers layout requests that are still queued, so the sizes read below are the settled
    // ones.
    QApplication::sendPostedEvents();

    QStringList lines{QStringLiteral("dialog %1x%2").arg(d->width()).arg(d->height())};
    // Only a direct child counts: names such as Panel1 could also occur deeper in the dialog, and
    // a band moved into another container should fail here.
    auto* panel = d->findChild<QFrame*>(band, Qt::FindDirectChildrenOnly);
    QVERIFY(panel);
    lines << widgettree::dump(panel);
    if (!rule.isEmpty()) {
        auto* line = d->findChild<QFrame*>(rule, Qt::FindDirectChildrenOnly);
        QVERIFY(line);
        lines << widgettree::dump(line);
    }
    // Named so that the bytes behind constData() live through both calls that use them.
    const QByteArray name = fixture.toLatin1();
    widgettree::recordIfAsked(name.constData(), lines);
    // Recording, the band's pixels go beside the lines, to compare two builds by eye or byte.
    if (const QString folder = qEnvironmentVariable("MIRAWEN_RECORD_LAYOUT"); !folder.isEmpty())
        panel->grab().save(folder + QLatin1Char('/') + fixture + QStringLiteral(".png"));
    COMPARE_LINES(lines, widgettree::fixtureLines(name.constData()));
    d->hide();
}

QTEST_MAIN(TestTitleBand)
#include "test_titleband.moc"
