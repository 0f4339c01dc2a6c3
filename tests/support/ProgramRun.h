#pragma once
// Other programs run from a test (openssl, poppler's and qpdf's tools) and
// files read whole; a signer's certificate made with openssl.  Qt Core only.

#include <QByteArray>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QString>
#include <QStringList>

namespace veltrano::test {

struct Program {
    int status = -1;
    QString out;
    QString err;
    QByteArray outBytes;
};

inline bool toolAvailable(const char* name)
{
    return !QStandardPaths::findExecutable(QString::fromLatin1(name)).isEmpty();
}

inline Program runProgram(const QString& name, const QStringList& args, const QByteArray& input = {})
{
    QProcess p;
    p.start(QStandardPaths::findExecutable(name), args);
    p.waitForStarted();
    if (!input.isEmpty())
        p.write(input);
    p.closeWriteChannel();
    p.waitForFinished(120000);
    Program r;
    r.status = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    r.outBytes = p.readAllStandardOutput();
    r.out = QString::fromUtf8(r.outBytes);
    r.err = QString::fromUtf8(p.readAllStandardError());
    return r;
}

inline QByteArray readFile(const QString& file)
{
    QFile f(file);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A PKCS#12 file (a key and a self-signed certificate of subject, e.g.
// "/CN=Renate Weber") at p12, opened by password, made with openssl; false
// when openssl fails.
inline bool makePkcs12(const QString& p12, const QString& subject, const QString& password)
{
    const QString key = p12 + QStringLiteral(".key.pem");
    const QString certificate = p12 + QStringLiteral(".cert.pem");
    return runProgram("openssl", {"req", "-x509", "-newkey", "rsa:2048", "-nodes", "-keyout", key, "-out", certificate,
                                  "-days", "30", "-utf8", "-subj", subject})
                   .status == 0 &&
           runProgram("openssl", {"pkcs12", "-export", "-inkey", key, "-in", certificate, "-out", p12, "-passout",
                                  "pass:" + password})
                   .status == 0;
}

} // namespace veltrano::test
