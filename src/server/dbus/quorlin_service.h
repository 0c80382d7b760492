#pragma once
// The object /Quorlin32 on the bus: each method runs the member of the same name. Calls are served
// one at a time; a call that arrives while a transform runs waits until it has finished.
#include <QDBusContext>
#include <QDBusUnixFileDescriptor>
#include <QDBusVariant>
#include <QObject>
#include <deque>
#include <functional>

#include "server/core/quorlin32.h"

namespace quorlin {
class ServerLifetime;
}

class QuorlinService : public QObject, protected QDBusContext {
    Q_OBJECT
public:
    QuorlinService(quorlin::Quorlin32& object, quorlin::ServerLifetime* lifetime,
                   QObject* parent = nullptr);

    QString BrwsrRelPath(const QString& PathNext, const QString& curpath);
    QDBusVariant RmvHtml(const QDBusVariant& WithHTML);
    QDBusVariant CTextUnxToDos(const QDBusVariant& UnxText);
    QDBusVariant CLAddtoBbgn(const QDBusVariant& curText, const QDBusVariant& addText);
    QString CharSearch(const QString& Character, const QString& InString);
    QString FindFileName(const QString& PathandFile);
    QString ChangeFileExt(const QString& FileNme, const QString& NewExt);
    QString FindFilePath(const QString& PathandFile);
    QString Relativity(const QString& currentPath, const QString& NextPath);
    QString PathBrowser(const QString& currentdir, const QString& caption);
    void TextFileSaver(const QString& PathAFile, const QDBusVariant& DataToSave);
    void TextFileSaveAppend(const QString& PathAFile, const QDBusVariant& DataToSave);
    QDBusVariant TextFileOpener(const QString& PathAFile);
    QString FindFileExt(const QString& PathandFile);
    QDBusUnixFileDescriptor CTextUnxToDosFd(const QDBusUnixFileDescriptor& UnxText);

    bool busy() const { return busy_; }

private:
    enum class Kind { Plain, Transform };
    template <class R>
    R Serve(Kind kind, std::function<R()> body);
    template <class R>
    void Answer(const QDBusConnection& bus, const QDBusMessage& call, Kind kind,
                const std::function<R()>& body);
    void DrainLater();

    quorlin::Quorlin32& object_;
    quorlin::ServerLifetime* lifetime_;
    bool busy_ = false;
    std::deque<std::function<void()>> waiting_;
};

// The text form of a variant argument: strings as they are, byte arrays as Windows-1252 text,
// truth values and numbers as automation_value.h writes them. Other types fail the call.
std::string VariantText(const QDBusVariant& value, const char* member, const char* argument);
