#pragma once
// The object /Quorlin32 on the bus: each method runs the member of the same name. Each client's
// calls run one after another on a thread of their own, so a long transform holds up no other
// client; the answer goes back when the work is done. Only the directory picker runs on the
// window thread, where it waits for the user while other calls go on.
#include <QDBusContext>
#include <QDBusUnixFileDescriptor>
#include <QDBusVariant>
#include <QObject>
#include <QThreadPool>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>

#include "server/core/quorlin32.h"

class QWidget;

namespace quorlin {
class ServerLifetime;
struct ServedCall;
}  // namespace quorlin

class QuorlinService : public QObject, protected QDBusContext {
    Q_OBJECT
public:
    QuorlinService(quorlin::Quorlin32& object, quorlin::ServerLifetime* lifetime,
                   QObject* parent = nullptr);
    ~QuorlinService() override;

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

    // A call is waiting or running.
    bool busy() const { return !queues_.empty(); }

public slots:
    // The client has left the bus: its waiting calls are dropped and its running one stopped.
    void ClientGone(const QString& client);

private:
    // Whether a member reads or writes files: those run one at a time across all clients, so
    // that two saves of one file never interleave.
    enum class Files { Untouched, Touched };
    template <class R>
    R Serve(std::function<R(const quorlin::Quorlin32&)> body, Files files = Files::Untouched);
    void Enqueue(const std::shared_ptr<quorlin::ServedCall>& call);
    void Start(const std::shared_ptr<quorlin::ServedCall>& call);
    void Finished(const std::shared_ptr<quorlin::ServedCall>& call);
    // The open progress window lowest on the screen, of the calls running beside this one.
    const QWidget* LowestProgressWindow(const quorlin::ServedCall& besides) const;

    quorlin::Quorlin32& object_;
    quorlin::ServerLifetime* lifetime_;
    // Per client (its unique bus name) its calls in order; the first one is running.
    std::map<QString, std::deque<std::shared_ptr<quorlin::ServedCall>>> queues_;
    std::mutex files_;
    QThreadPool pool_;
};

// The text form of a variant argument: strings as they are, byte arrays as Windows-1252 text,
// truth values and numbers as automation_value.h writes them. Other types fail the call.
std::string VariantText(const QDBusVariant& value, const char* member, const char* argument);
