#include "tests/ui/form7/form7fixture.h"
class TestForm7Wiring : public QObject
{
    Q_OBJECT
};
QTEST_MAIN(TestForm7Wiring)
#include "tst_form7wiring.moc"
