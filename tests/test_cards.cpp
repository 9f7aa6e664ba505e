#include <QTest>
class TestCards : public QObject { Q_OBJECT };
QTEST_MAIN(TestCards)
#include "test_cards.moc"
