// The group box that keeps a copy of its painted frame: on screen it shows the
// very pixels of Qt's own group box, whether painted by the style or from the
// copy, and a change of its look, its size or what was painted under it
// leaves no stale copy on screen.
#include "common/keptgroupbox.h"

#include <QApplication>
#include <QCheckBox>
#include <QListWidget>
#include <QScreen>
#include <QTest>
#include <QVBoxLayout>
#include <functional>
#include <memory>

namespace {
// A window holding one group box with a check box, an opaque colour panel and
// a list (whose viewport is opaque) in it, as the dialogs have.
struct Host {
    std::unique_ptr<QWidget> window;
    QGroupBox* box = nullptr;
    QCheckBox* check = nullptr;
    QWidget* panel = nullptr;
    QListWidget* list = nullptr;
};

Host makeHost(QGroupBox* box, QPoint at) {
    Host h;
    h.window = std::make_unique<QWidget>();
    h.window->setFixedSize(420, 260);
    h.window->move(at);
    auto* layout = new QVBoxLayout(h.window.get());
    h.box = box;
    h.check = new QCheckBox(QStringLiteral("Nazwisko i imię pisz Wielką Literą"), box);
    h.check->setGeometry(12, 40, 300, 24);
    h.panel = new QWidget(box);
    h.panel->setAutoFillBackground(true);
    QPalette orange = h.panel->palette();
    orange.setColor(QPalette::Window, QColor(255, 128, 0));
    h.panel->setPalette(orange);
    h.panel->setGeometry(12, 80, 170, 26);
    h.list = new QListWidget(box);
    h.list->addItems({QStringLiteral("Język polski"), QStringLiteral("Matematyka")});
    h.list->setGeometry(200, 120, 180, 90);
    layout->addWidget(box);
    return h;
}

// What is on screen of the window, as it was last painted.
QImage onScreen(QWidget* w) {
    return w->screen()->grabWindow(w->winId()).toImage().convertToFormat(QImage::Format_RGB32);
}

void paintAgain(QWidget* w) {
    w->repaint();
    QApplication::processEvents();
}

using Change = std::function<void(Host&)>;
} // namespace
Q_DECLARE_METATYPE(Change)

class TestKeptGroupBox : public QObject {
    Q_OBJECT
private slots:
    void showsWhatQtsGroupBoxShows_data();
    void showsWhatQtsGroupBoxShows();
};

void TestKeptGroupBox::showsWhatQtsGroupBoxShows_data() {
    QTest::addColumn<Change>("change");
    QTest::addColumn<int>("styleDraws"); // by the kept box after its first showing, the change and two repaints
    QTest::newRow("painted again") << Change([](Host&) {}) << 0;
    QTest::newRow("title") << Change([](Host& h) { h.box->setTitle(QStringLiteral("Drukowanie karteczek")); }) << 1;
    QTest::newRow("disabled") << Change([](Host& h) { h.box->setEnabled(false); }) << 1;
    QTest::newRow("font") << Change([](Host& h) {
        QFont f = h.box->font();
        f.setPointSize(f.pointSize() + 3);
        h.box->setFont(f);
    }) << 1;
    QTest::newRow("size") << Change([](Host& h) { h.window->setFixedSize(500, 300); }) << 1;
    QTest::newRow("background colour") << Change([](Host& h) {
        QPalette p = h.window->palette();
        p.setColor(QPalette::Window, QColor(250, 240, 200));
        h.window->setPalette(p);
    }) << 1;
    // What the panel covered was never painted in the box: it is painted
    // afresh once the panel is gone.
    QTest::newRow("opaque child hidden") << Change([](Host& h) { h.panel->hide(); }) << 1;
    QTest::newRow("opaque child moved") << Change([](Host& h) { h.panel->move(200, 80); }) << 1;
    QTest::newRow("list hidden") << Change([](Host& h) { h.list->hide(); }) << 1;
    // A box first painted in part, the rest covered by an opaque sibling: a
    // copy taken then would show what was under the sibling once it is gone.
    QTest::newRow("first painted in part") << Change([](Host& h) {
        auto* cover = new QWidget(h.window.get());
        cover->setAutoFillBackground(true);
        QPalette red = cover->palette();
        red.setColor(QPalette::Window, Qt::red);
        cover->setPalette(red);
        cover->setGeometry(0, 120, h.window->width(), 140);
        cover->show();
        paintAgain(h.window.get());
        h.box->setTitle(QStringLiteral("Słowniki"));
        paintAgain(h.window.get());
        delete cover;
    }) << 2;
}

void TestKeptGroupBox::showsWhatQtsGroupBoxShows() {
    QFETCH(Change, change);
    QFETCH(int, styleDraws);
    auto* kept = new TKeptGroupBox(QStringLiteral("Gramatyka"));
    Host ours = makeHost(kept, QPoint(10, 10));
    Host qts = makeHost(new QGroupBox(QStringLiteral("Gramatyka")), QPoint(450, 10));
    for (Host* h : {&ours, &qts}) {
        h->window->show();
        QVERIFY(QTest::qWaitForWindowExposed(h->window.get()));
    }
    // Painted whole in the look it keeps from now on (the second window took
    // the activation), then from the copy.
    for (int i = 0; i < 2; ++i)
        for (Host* h : {&ours, &qts}) paintAgain(h->window.get());
    QCOMPARE(onScreen(ours.window.get()), onScreen(qts.window.get()));
    const int before = kept->styleDraws();
    QVERIFY(before >= 1);

    for (Host* h : {&ours, &qts}) {
        change(*h);
        paintAgain(h->window.get());
        paintAgain(h->window.get());
    }
    QCOMPARE(onScreen(ours.window.get()), onScreen(qts.window.get()));
    // The second repaint drew the copy the first one took.
    QCOMPARE(kept->styleDraws() - before, styleDraws);
}

QTEST_MAIN(TestKeptGroupBox)
#include "test_keptgroupbox.moc"
