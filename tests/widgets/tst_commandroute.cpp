/*
 * Throws each kind of failure from commands that are run directly, run plainly, or connected to an
 * action's signal, and uses a MessageRecorder to check how many boxes appear and of which kind. A
 * failure handler set with SetFailureHandler takes the place of the box, and cleanup resets it
 * after every test function.
 */
#include "widgets/commandroute.h"
#include "data/errors.h"
#include "messagerecorder.h"

#include <QAction>
#include <QTest>
#include <stdexcept>

// Every command of the program runs on this route: whatever it throws is shown once, by the
// installed handler when there is one.
class TestCommandRoute : public QObject {
    Q_OBJECT

private slots:
    // An empty handler brings back the default box and drops the old handler's captures, which
    // refer to the locals of a test that has finished.
    void cleanup() { TCommandRoute::SetFailureHandler({}); }

    void oneBoxPerFailure_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<bool>("plain");
        QTest::addColumn<int>("boxKind");
        QTest::addColumn<QString>("text");
        // Box kinds are stored as ints for the data table, and -1 in boxKind means that no box
        // appears at all.
        const int error = int(MessageBoxes::Kind::Error), info = int(MessageBoxes::Kind::Information);
        QTest::newRow("fault") << 0 << false << error << "表不存在";
        QTest::newRow("standard error") << 1 << false << error << "bad value";
        // Information and missing-right boxes are expected to frame the message with a leading
        // CRLF and a trailing tab, while error boxes show the message bare.
        QTest::newRow("information") << 2 << false << info << "\r\n没有定位到42\t";
        QTest::newRow("missing right") << 3 << false << info << "\r\n对不起,您没有该功能的操作权限,请与管理员联系(7).\t";
        QTest::newRow("silent abort") << 4 << false << -1 << "";
        QTest::newRow("plain command") << 0 << true << error << "表不存在";
        QTest::newRow("plain, information") << 2 << true << info << "\r\n没有定位到42\t";
        QTest::newRow("plain, silent abort") << 4 << true << -1 << "";
    }
    void oneBoxPerFailure()
    {
        QFETCH(int, kind);
        QFETCH(bool, plain);
        QFETCH(int, boxKind);
        QFETCH(QString, text);
        MessageRecorder boxes;
        const auto command = [kind] {
            switch (kind) {
            case 0: throw Exception(QStringLiteral("表不存在"));
            case 1: throw std::runtime_error("bad value");
            case 2: throw EInformation(QStringLiteral("没有定位到42"));
            case 3: throw ENoRight(QStringLiteral("对不起,您没有该功能的操作权限,请与管理员联系(7)."));
            default: throw EAbort();
            }
        };
        plain ? TCommandRoute::RunPlainCommand(command) : TCommandRoute::RunCommand(command);
        if (boxKind < 0) {
            QCOMPARE(boxes.shown.size(), 0);
            return;
        }
        QCOMPARE(boxes.texts(), QStringList{text});
        QCOMPARE(int(boxes.shown.first().kind), boxKind);
    }

    // A connected command gets the signal's arguments it asks for; its failure stays on the route.
    void connectedCommands()
    {
        MessageRecorder boxes;
        QAction action;
        action.setCheckable(true);
        QList<bool> seen;
        // Slots still run after an earlier slot throws. The bool argument reaches the first slot
        // and the member slot toggles the receiver. Of the two failures only the Exception shows a
        // box, because EAbort is silent.
        TCommandRoute::Connect(&action, &QAction::triggered, &action, [&seen](bool checked) {
            seen << checked;
            throw Exception(QStringLiteral("一"));
        });
        TCommandRoute::Connect(&action, &QAction::triggered, &action, [] { throw EAbort(); });
        QAction receiver;
        receiver.setCheckable(true);
        TCommandRoute::Connect(&action, &QAction::triggered, &receiver, &QAction::toggle);
        action.trigger();
        QCOMPARE(seen, QList<bool>{true});
        QVERIFY(receiver.isChecked());
        QCOMPARE(boxes.texts(), QStringList{"一"});
    }

    // The installed handler sees the failure instead of the default box, and is handed the error.
    void installedHandler()
    {
        MessageRecorder boxes;
        QStringList handled;
        // Rethrowing inside the handler reaches the failure in flight. The handler records
        // EDatabaseError's message, so that error is caught here as an Exception.
        TCommandRoute::SetFailureHandler([&handled] {
            try {
                throw;
            } catch (const Exception &e) {
                handled << e.message();
            }
        });
        QAction action;
        TCommandRoute::Connect(&action, &QAction::triggered, &action, [] { throw EDatabaseError(QStringLiteral("断开")); });
        action.trigger();
        // A command that succeeds never calls the handler, so handled keeps exactly one entry.
        TCommandRoute::RunCommand([] {});
        QCOMPARE(handled, QStringList{"断开"});
        QCOMPARE(boxes.shown.size(), 0);
    }
};

QTEST_MAIN(TestCommandRoute)
#include "tst_commandroute.moc"
