#include "startup/RecordHandOver.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSocketNotifier>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>

#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace veltrano {

namespace {

constexpr std::size_t kMaxPathBytes = 64 * 1024;
constexpr std::string_view kTaken = "ok\n";

// The socket address of path; false when the path does not fit.
bool socketAddress(const QByteArray& path, sockaddr_un& address)
{
    address = {};
    address.sun_family = AF_UNIX;
    if (path.isEmpty() || static_cast<std::size_t>(path.size()) >= sizeof address.sun_path)
        return false;
    std::memcpy(address.sun_path, path.constData(), static_cast<std::size_t>(path.size()));
    return true;
}

// Waits until fd is ready for events or the deadline has passed.
bool waitFor(int fd, short events, std::chrono::steady_clock::time_point deadline)
{
    for (;;) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now()).count();
        if (left <= 0)
            return false;
        pollfd p{fd, events, 0};
        const int n = ::poll(&p, 1, static_cast<int>(left));
        if (n > 0)
            return true;
        if (n < 0 && errno != EINTR)
            return false;
    }
}

class Socket {
public:
    explicit Socket(int fd)
        : fd_(fd)
    {
    }
    ~Socket()
    {
        if (fd_ >= 0)
            ::close(fd_);
    }
    Socket(const Socket&) = delete;
    Socket& operator=(const Socket&) = delete;
    int fd() const { return fd_; }

private:
    int fd_;
};

} // namespace

QString recordHandOverPath(const QString& guardFolder)
{
    return guardFolder.isEmpty() ? QString() : QDir(guardFolder).filePath(QStringLiteral("Veltrano.exe.record"));
}

bool handOverRecordFile(const QString& path, const QString& file, int timeoutMs)
{
    sockaddr_un address;
    if (!socketAddress(QFile::encodeName(path), address))
        return false;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    const Socket socket(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0));
    if (socket.fd() < 0)
        return false;
    // Nobody listening (no socket, refused) ends it at once; a full queue of
    // waiting connections is tried again until the deadline.
    while (::connect(socket.fd(), reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        if ((errno != EAGAIN && errno != EINTR) || std::chrono::steady_clock::now() >= deadline)
            return false;
        ::poll(nullptr, 0, 10);
    }

    const QByteArray line = QFileInfo(file).absoluteFilePath().toUtf8() + '\n';
    for (qsizetype sent = 0; sent < line.size();) {
        if (!waitFor(socket.fd(), POLLOUT, deadline))
            return false;
        const ssize_t n =
            ::send(socket.fd(), line.constData() + sent, static_cast<std::size_t>(line.size() - sent), MSG_NOSIGNAL);
        if (n < 0 && errno != EAGAIN && errno != EINTR)
            return false;
        if (n > 0)
            sent += n;
    }
    std::string answer;
    while (answer.empty() || answer.back() != '\n') {
        if (answer.size() > kTaken.size() || !waitFor(socket.fd(), POLLIN, deadline))
            return false;
        char buffer[16];
        const ssize_t n = ::recv(socket.fd(), buffer, sizeof buffer, 0);
        if (n == 0)
            return false;
        if (n < 0 && errno != EAGAIN && errno != EINTR)
            return false;
        if (n > 0)
            answer.append(buffer, static_cast<std::size_t>(n));
    }
    return answer == kTaken;
}

// One second copy, connected: what it wrote so far.
struct RecordFileReceiver::Connection {
    int fd = -1;
    std::unique_ptr<QSocketNotifier> notifier;
    std::string received;
};

RecordFileReceiver::RecordFileReceiver(const QString& path, QObject* parent)
    : QObject(parent)
    , m_path(path)
{
    const QByteArray name = QFile::encodeName(path);
    sockaddr_un address;
    if (!socketAddress(name, address))
        return;
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0)
        return;
    // This copy holds the single-instance lock, so whatever is left at path
    // belongs to a copy that ended without cleaning up.
    ::unlink(name.constData());
    // Only this user may connect, whatever the umask lets through.
    if (::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 ||
        ::chmod(name.constData(), S_IRUSR | S_IWUSR) != 0 || ::listen(fd, 8) != 0) {
        ::close(fd);
        return;
    }
    m_listener = fd;
    m_notifier = new QSocketNotifier(fd, QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &RecordFileReceiver::takeConnections);
}

RecordFileReceiver::~RecordFileReceiver()
{
    for (const auto& c : m_connections)
        if (c->fd >= 0)
            ::close(c->fd);
    if (m_listener >= 0) {
        delete m_notifier;
        ::close(m_listener);
        ::unlink(QFile::encodeName(m_path).constData());
    }
}

void RecordFileReceiver::takeConnections()
{
    for (;;) {
        const int fd = ::accept4(m_listener, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
        if (fd < 0) {
            if (errno == EINTR)
                continue;
            return; // EAGAIN: none waiting any more
        }
        auto connection = std::make_unique<Connection>();
        connection->fd = fd;
        connection->notifier = std::make_unique<QSocketNotifier>(fd, QSocketNotifier::Read);
        Connection* c = connection.get();
        connect(c->notifier.get(), &QSocketNotifier::activated, this, [this, c] { readFrom(c); });
        m_connections.push_back(std::move(connection));
    }
}

void RecordFileReceiver::readFrom(Connection* c)
{
    char buffer[4096];
    for (;;) {
        const ssize_t n = ::recv(c->fd, buffer, sizeof buffer, 0);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && errno == EAGAIN)
            return; // the rest of the line is still on its way
        if (n <= 0) {
            drop(c); // gone before a whole line
            return;
        }
        c->received.append(buffer, static_cast<std::size_t>(n));
        const std::size_t end = c->received.find('\n');
        if (end != std::string::npos) {
            const QString file = QString::fromUtf8(c->received.data(), static_cast<qsizetype>(end)).trimmed();
            (void)::send(c->fd, kTaken.data(), kTaken.size(), MSG_NOSIGNAL);
            drop(c);
            if (!file.isEmpty())
                emit fileReceived(file);
            return;
        }
        if (c->received.size() > kMaxPathBytes) {
            drop(c); // no path is that long
            return;
        }
    }
}

void RecordFileReceiver::drop(Connection* c)
{
    // Called from the connection's own notifier: it is switched off now and
    // freed once the event loop has left it.
    c->notifier->setEnabled(false);
    ::close(c->fd);
    c->fd = -1;
    const auto at = std::find_if(m_connections.begin(), m_connections.end(),
                                 [c](const std::unique_ptr<Connection>& p) { return p.get() == c; });
    if (at == m_connections.end())
        return;
    QSocketNotifier* notifier = at->get()->notifier.release();
    notifier->deleteLater();
    m_connections.erase(at);
}

} // namespace veltrano
