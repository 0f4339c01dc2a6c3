#pragma once
// `veltrano FILE` while the program already runs: the second copy hands the
// record file to the running one, which opens it in its record window, and
// ends without a word.  The two meet at a local (Unix domain) socket beside
// the single-instance lock, in the folder only this user can reach: the
// second copy writes the file's absolute path and a line break, the running
// copy answers "ok" and a line break once it has taken it.

#include <QObject>
#include <QString>

#include <memory>
#include <vector>

class QSocketNotifier;

namespace veltrano {

// The socket's path in the guard's folder; empty without a folder.
QString recordHandOverPath(const QString& guardFolder);

// Hands file (made absolute) to the copy listening at path; true once that
// copy has taken it.  False when nobody listens or it does not answer within
// timeoutMs.
bool handOverRecordFile(const QString& path, const QString& file, int timeoutMs = 3000);

// The running copy's side: listens at path and reports every file handed in.
class RecordFileReceiver : public QObject {
    Q_OBJECT
public:
    explicit RecordFileReceiver(const QString& path, QObject* parent = nullptr);
    ~RecordFileReceiver() override;
    RecordFileReceiver(const RecordFileReceiver&) = delete;
    RecordFileReceiver& operator=(const RecordFileReceiver&) = delete;

    bool isListening() const { return m_listener >= 0; }

signals:
    void fileReceived(const QString& file);

private:
    struct Connection;
    void takeConnections();
    void readFrom(Connection* connection);
    void drop(Connection* connection);

    int m_listener = -1;
    QString m_path;
    QSocketNotifier* m_notifier = nullptr;
    std::vector<std::unique_ptr<Connection>> m_connections;
};

} // namespace veltrano
