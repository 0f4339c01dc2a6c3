// A record file opened while the program runs reaches the running copy.
#include "startup/RecordHandOver.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <atomic>
#include <cstring>
#include <string>
#include <thread>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

using namespace veltrano;

// Qt Test case. Each private slot runs as one test under QTEST_GUILESS_MAIN, without a GUI.
class HandOverTest : public QObject {
    Q_OBJECT

private slots:
    void theRunningCopyGetsTheFileAsAnAbsolutePath()
    {
        QTemporaryDir dir;
        const QString path = recordHandOverPath(dir.path());
        // An ordinary file already sits at the socket path. The receiver must still listen there,
        // replacing that file with a socket.
        QFile stale(path); // left by a copy that was killed
        QVERIFY(stale.open(QIODevice::WriteOnly));
        stale.close();

        RecordFileReceiver receiver(path);
        QVERIFY(receiver.isListening());
        struct stat socketFile {};
        QCOMPARE(::stat(QFile::encodeName(path).constData(), &socketFile), 0);
        QVERIFY(S_ISSOCK(socketFile.st_mode));
        // Mode 0600 on the socket file is the check that only this user may hand files in.
        QCOMPARE(socketFile.st_mode & 0777, 0600u); // only this user may hand files in
        QSignalSpy received(&receiver, &RecordFileReceiver::fileReceived);
        std::atomic<int> taken{-1};
        // The second copy is another process; its side blocks, so it runs
        // beside this event loop.
        std::thread secondCopy([&] { taken = handOverRecordFile(path, QStringLiteral("Auftrag 7/N1.vrec")) ? 1 : 0; });
        // QTRY_COMPARE runs the event loop until the signal arrives, so the receiver can accept
        // the connection while the sender thread blocks.
        QTRY_COMPARE(received.size(), 1);
        secondCopy.join();
        QCOMPARE(taken.load(), 1);
        // The relative name is handed in, and the receiver resolves it against the current folder.
        QCOMPARE(received.at(0).at(0).toString(),
                 QDir::current().absoluteFilePath(QStringLiteral("Auftrag 7/N1.vrec")));
    }

    // A 100 KiB message with no line end must be dropped without a signal. A normal hand-over
    // afterwards must still succeed, so the receiver keeps listening.
    void aLineLongerThanAnyPathIsCutOffAndTheNextCopyStillGetsThrough()
    {
        QTemporaryDir dir;
        const QString path = recordHandOverPath(dir.path());
        RecordFileReceiver receiver(path);
        QSignalSpy received(&receiver, &RecordFileReceiver::fileReceived);

        std::atomic<bool> cutOff{false};
        std::thread flood([&] {
            const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
            sockaddr_un address{};
            address.sun_family = AF_UNIX;
            const QByteArray name = QFile::encodeName(path);
            std::memcpy(address.sun_path, name.constData(), static_cast<std::size_t>(name.size()));
            if (::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0) {
                const std::string noEnd(100 * 1024, 'a');
                (void)::send(fd, noEnd.data(), noEnd.size(), MSG_NOSIGNAL);
                char answer[8];
                cutOff = ::recv(fd, answer, sizeof answer, 0) <= 0; // closed, never "ok"
            }
            ::close(fd);
        });
        // Waits up to 10 s while the event loop runs, so the receiver can read the flood and close
        // the connection.
        QTRY_VERIFY_WITH_TIMEOUT(cutOff.load(), 10000);
        flood.join();
        // The cut-off line must not be delivered as a file.
        QCOMPARE(received.size(), 0);

        std::atomic<int> taken{-1};
        std::thread secondCopy([&] { taken = handOverRecordFile(path, QStringLiteral("/daten/N2.vrec")) ? 1 : 0; });
        QTRY_COMPARE(received.size(), 1);
        secondCopy.join();
        QCOMPARE(taken.load(), 1);
        QCOMPARE(received.at(0).at(0).toString(), QStringLiteral("/daten/N2.vrec"));
    }

    void nobodyListeningMeansTheFileIsNotTaken()
    {
        QTemporaryDir dir;
        // With no receiver at the path, the hand-over gives up after the 500 timeout and reports
        // false.
        QVERIFY(!handOverRecordFile(recordHandOverPath(dir.path()), QStringLiteral("a.vrec"), 500));
        // An empty socket path is refused as well, and an empty folder yields an empty path.
        QVERIFY(!handOverRecordFile(QString(), QStringLiteral("a.vrec"), 500));
        QVERIFY(recordHandOverPath(QString()).isEmpty());
    }
};

QTEST_GUILESS_MAIN(HandOverTest)
#include "HandOverTest.moc"
