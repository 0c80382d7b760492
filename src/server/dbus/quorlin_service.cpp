/*
 * Serves bus calls on pool threads, so that the window thread stays free. A member packs its work
 * into a lambda and hands it to Serve, which records the call in a ServedCall and puts it in its
 * client's queue. Start runs the front call on a pool thread and sends the reply; Finished, back
 * on the window thread, takes it off and starts the next. The queues need no lock, being touched
 * on the window thread only; progress steps cross to it as queued calls, and abandonment crosses
 * back in an atomic flag. PathBrowser alone bypasses all this.
 */
#include "server/dbus/quorlin_service.h"

#include <unistd.h>

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusSignature>
#include <QThread>
#include <QWidget>
#include <atomic>
#include <type_traits>

#include "common/codepage.h"
#include "server/core/automation_value.h"
#include "server/dbus/server_lifetime.h"
#include "server/forms/frm_stats.h"

using quorlin::QuorlinError;

namespace {

QString Q(std::string_view s) {
    return QString::fromUtf8(s.data(), qsizetype(s.size()));
}
std::string S(const QString& s) {
    return s.toStdString();
}

QString ErrorName(QuorlinError::Kind kind) {
    switch (kind) {
        case QuorlinError::Kind::File:
            return "QUORLIB.Error.File";
        case QuorlinError::Kind::TooLarge:
            return "QUORLIB.Error.TooLarge";
        case QuorlinError::Kind::Abandoned:
            return "QUORLIB.Error.Failed";
        case QuorlinError::Kind::InvalidArgument:
            break;
    }
    return "QUORLIB.Error.InvalidArgument";
}

}  // namespace

namespace quorlin {

// One call from its arrival to its answer. The work runs on a pool thread; the progress window
// belongs to the window thread, which the worker reaches through queued calls.
struct ServedCall {
    QDBusConnection bus{QString()};
    QDBusMessage message;
    QString client;
    std::function<QDBusMessage(const Quorlin32&, const QDBusMessage&)> work;
    bool running = false;  // window thread only
    std::atomic<bool> abandoned{false};
    StatsProgress window{false};  // window thread only
    // The newest position; valuePosted is true while a step that will read it waits on the window
    // thread.
    std::atomic<std::int64_t> value{0};
    std::atomic<bool> valuePosted{false};
};

}  // namespace quorlin

namespace {

using quorlin::ServedCall;

// The progress window as a transform on a worker sees it: each step is handed to the window
// thread in order; positions are coalesced, so a fast transform never floods that thread.
class CallProgress : public quorlin::ProgressWindow {
public:
    using Lowest = std::function<const QWidget*(const ServedCall&)>;
    CallProgress(QObject* windowThread, Lowest lowest, std::shared_ptr<ServedCall> call)
        : context_(windowThread), lowest_(std::move(lowest)), call_(std::move(call)) {}
    void Show() override {
        // The lowest window is looked up when the step runs, not here: the lookup reads the
        // queues, which belong to the window thread.
        Post([lowest = lowest_](ServedCall& c) { c.window.ShowBelow(lowest(c)); });
    }
    void SetMaximum(std::int64_t maximum) override {
        Post([maximum](ServedCall& c) { c.window.SetMaximum(maximum); });
    }
    void SetLabel(std::string_view title) override {
        Post([title = std::string(title)](ServedCall& c) { c.window.SetLabel(title); });
    }
    // Stores the position and posts a step only if none is waiting: with 10, 20 and 30 set before
    // the window thread gets round to it, one step runs and shows 30.
    void SetValue(std::int64_t value) override {
        call_->value = value;
        if (call_->valuePosted.exchange(true)) return;
        Post([](ServedCall& c) {
            // Cleared before the value is read, so that a position set after the read posts a new
            // step. The other way round, one set between the read and the clearing could be left
            // unshown.
            c.valuePosted = false;
            c.window.SetValue(c.value);
        });
    }
    void EndThisForm() override {
        Post([](ServedCall& c) { c.window.EndThisForm(); });
    }
    bool Abandoned() const override { return call_->abandoned; }

private:
    // Each step holds the call by shared pointer, so it can run after this CallProgress, which
    // lives on the worker's stack, has gone. Steps for one receiver run in the order they were
    // posted.
    template <class Fn>
    void Post(Fn fn) {
        QMetaObject::invokeMethod(
            context_, [call = call_, fn] { fn(*call); }, Qt::QueuedConnection);
    }
    QObject* context_;
    Lowest lowest_;
    std::shared_ptr<ServedCall> call_;
};

}  // namespace

// The members call this inside the work they give to Serve, so what it throws goes back to the
// client as an error reply. The byte position in the message counts from one: for the bytes a, b,
// NUL it says byte 3.
std::string VariantText(const QDBusVariant& value, const char* member, const char* argument) {
    const QVariant v = value.variant();
    switch (v.metaType().id()) {
        case QMetaType::QString:
            return S(v.toString());
        case QMetaType::QByteArray: {
            const QByteArray b = v.toByteArray();
            // The result is a text, which ends at a NUL: refused, rather than cut there.
            if (const qsizetype nul = b.indexOf('\0'); nul >= 0)
                throw QuorlinError(QuorlinError::Kind::InvalidArgument,
                                   std::string(member) + ": invalid argument: " + argument +
                                       " holds a NUL byte (byte " + std::to_string(nul + 1) +
                                       "), which a text cannot carry");
            return tessary::Cp1252ToUtf8(std::string_view(b.constData(), std::size_t(b.size())));
        }
        case QMetaType::Bool:
            return quorlin::TextForm(v.toBool());
        case QMetaType::UChar:
        case QMetaType::Short:
        case QMetaType::Int:
        case QMetaType::LongLong:
            return quorlin::TextForm(std::int64_t(v.toLongLong()));
        // Kept apart from the signed types: 18446744073709551615 would turn into -1 as a signed
        // 64-bit number.
        case QMetaType::UShort:
        case QMetaType::UInt:
        case QMetaType::ULongLong:
            return quorlin::TextForm(std::uint64_t(v.toULongLong()));
        case QMetaType::Double:
            return quorlin::TextForm(v.toDouble());
        default:
            break;
    }
    if (v.metaType() == QMetaType::fromType<QDBusObjectPath>())
        return S(v.value<QDBusObjectPath>().path());
    if (v.metaType() == QMetaType::fromType<QDBusSignature>())
        return S(v.value<QDBusSignature>().signature());
    QString type = QString::fromLatin1(v.typeName());
    if (v.metaType() == QMetaType::fromType<QDBusArgument>())
        type = v.value<QDBusArgument>().currentSignature();
    throw QuorlinError(QuorlinError::Kind::InvalidArgument,
                       std::string(member) + ": invalid argument: " + argument +
                           " holds a value of type " + S(type) + ", which has no text form");
}

QuorlinService::QuorlinService(quorlin::Quorlin32& object, quorlin::ServerLifetime* lifetime,
                               QObject* parent)
    : QObject(parent), object_(object), lifetime_(lifetime) {
    // One thread per client with a call running; clients beyond that wait for a thread.
    pool_.setMaxThreadCount(std::max(4, QThread::idealThreadCount()));
    if (lifetime_)
        connect(lifetime_, &quorlin::ServerLifetime::clientGone, this, &QuorlinService::ClientGone);
}

QuorlinService::~QuorlinService() {
    // Nothing more is answered; running transforms stop at their next step.
    for (auto& [client, calls] : queues_)
        for (auto& call : calls) call->abandoned = true;
    // Must come before the members go: jobs still use object_ and files_. The Finished calls they
    // post are discarded with this object, so no further call starts.
    pool_.waitForDone();
}

template <class R>
R QuorlinService::Serve(std::function<R(const quorlin::Quorlin32&)> body, Files files) {
    if (!calledFromDBus()) return body(object_);
    // Tells Qt not to answer with the return value; Start sends the reply.
    setDelayedReply(true);
    auto call = std::make_shared<ServedCall>();
    // The context of the call is there only while this member runs, so the worker needs copies.
    call->bus = connection();
    call->message = message();
    call->client = message().service();
    call->work = [this, body, files](const quorlin::Quorlin32& q, const QDBusMessage& m) {
        // Held until the reply is made. A job that waits for the lock keeps its pool thread
        // meanwhile.
        std::unique_lock<std::mutex> one(files_, std::defer_lock);
        if (files == Files::Touched) one.lock();
        if constexpr (std::is_void_v<R>) {
            body(q);
            return m.createReply();
        } else {
            return m.createReply(QVariant::fromValue(body(q)));
        }
    };
    Enqueue(call);
    // After the call is queued, so that a client gone already takes its call with it.
    if (lifetime_) lifetime_->Seen(call->client);
    return R();
}

// A queue of one means that nothing of this client is running. Otherwise the call waits until
// Finished reaches it, so a client's calls run in the order they came.
void QuorlinService::Enqueue(const std::shared_ptr<ServedCall>& call) {
    auto& calls = queues_[call->client];
    calls.push_back(call);
    if (calls.size() == 1) Start(call);
}

void QuorlinService::Start(const std::shared_ptr<ServedCall>& call) {
    call->running = true;
    pool_.start([this, call] {
        CallProgress progress(
            this, [this](const ServedCall& c) { return LowestProgressWindow(c); }, call);
        const quorlin::Quorlin32 object = object_.ForCall(&progress);
        QDBusMessage reply;
        try {
            reply = call->work(object, call->message);
        } catch (const QuorlinError& e) {
            reply =
                call->message.createErrorReply(ErrorName(e.kind()), QString::fromUtf8(e.what()));
        } catch (const std::exception& e) {
            reply = call->message.createErrorReply("QUORLIB.Error.Failed",
                                                   call->message.member() + " failed: " + e.what());
        }
        // Sent from here: a large reply is marshalled without holding up the window thread.
        if (!call->abandoned) QDBusConnection(call->bus).send(reply);
        // Posted for an abandoned call too, or its queue would never empty and busy() would stay
        // true. It runs after the call's progress steps, which were posted earlier to the same
        // receiver.
        QMetaObject::invokeMethod(
            this, [this, call] { Finished(call); }, Qt::QueuedConnection);
    });
}

void QuorlinService::Finished(const std::shared_ptr<ServedCall>& call) {
    // Closes a window that the transform left open, by an exception for example. It has to happen
    // here: the worker may drop the last reference to the call, and a widget must be destroyed on
    // the window thread.
    call->window.EndThisForm();
    auto it = queues_.find(call->client);
    if (it == queues_.end()) return;
    auto& calls = it->second;
    if (!calls.empty() && calls.front() == call) calls.pop_front();
    if (calls.empty())
        queues_.erase(it);
    else
        Start(calls.front());
}

// Only the front call of a queue can have a window, as the others have not started. With bottom
// edges at 300 and 420 the second is returned; with no other window open, null.
const QWidget* QuorlinService::LowestProgressWindow(const ServedCall& besides) const {
    const QWidget* lowest = nullptr;
    for (const auto& [client, calls] : queues_) {
        const QWidget* w = calls.empty() || calls.front().get() == &besides
                               ? nullptr
                               : calls.front()->window.window();
        if (w && w->isVisible() &&
            (!lowest || w->frameGeometry().bottom() > lowest->frameGeometry().bottom()))
            lowest = w;
    }
    return lowest;
}

// Waiting calls are popped from the back, up to the running one at the front. That one keeps the
// queue, and with it busy(), until Finished.
void QuorlinService::ClientGone(const QString& client) {
    auto it = queues_.find(client);
    if (it == queues_.end()) return;
    auto& calls = it->second;
    // The worker sees the flag when it next asks Abandoned, and Start sends no reply for the call.
    for (auto& call : calls) call->abandoned = true;
    // The running call ends on its own thread and is taken off by Finished.
    while (!calls.empty() && !calls.back()->running) calls.pop_back();
    if (calls.empty()) queues_.erase(it);
}

using quorlin::Quorlin32;

// As in the members below, [=] copies the arguments: the references end with this call, while the
// lambda runs later.
QString QuorlinService::BrwsrRelPath(const QString& PathNext, const QString& curpath) {
    return Serve<QString>(
        [=](const Quorlin32& q) { return Q(q.BrwsrRelPath(S(PathNext), S(curpath))); });
}

QDBusVariant QuorlinService::RmvHtml(const QDBusVariant& WithHTML) {
    return Serve<QDBusVariant>([=](const Quorlin32& q) {
        return QDBusVariant(Q(q.RmvHtml(VariantText(WithHTML, "RmvHtml", "WithHTML"))));
    });
}

QDBusVariant QuorlinService::CTextUnxToDos(const QDBusVariant& UnxText) {
    return Serve<QDBusVariant>([=](const Quorlin32& q) {
        return QDBusVariant(Q(q.CTextUnxToDos(VariantText(UnxText, "CTextUnxToDos", "UnxText"))));
    });
}

QDBusVariant QuorlinService::CLAddtoBbgn(const QDBusVariant& curText, const QDBusVariant& addText) {
    return Serve<QDBusVariant>([=](const Quorlin32& q) {
        return QDBusVariant(Q(q.CLAddtoBbgn(VariantText(curText, "CLAddtoBbgn", "curText"),
                                            VariantText(addText, "CLAddtoBbgn", "addText"))));
    });
}

QString QuorlinService::CharSearch(const QString& Character, const QString& InString) {
    return Serve<QString>(
        [=](const Quorlin32& q) { return Q(q.CharSearch(S(Character), S(InString))); });
}

QString QuorlinService::FindFileName(const QString& PathandFile) {
    return Serve<QString>([=](const Quorlin32& q) { return Q(q.FindFileName(S(PathandFile))); });
}

QString QuorlinService::ChangeFileExt(const QString& FileNme, const QString& NewExt) {
    return Serve<QString>(
        [=](const Quorlin32& q) { return Q(q.ChangeFileExt(S(FileNme), S(NewExt))); });
}

QString QuorlinService::FindFilePath(const QString& PathandFile) {
    return Serve<QString>([=](const Quorlin32& q) { return Q(q.FindFilePath(S(PathandFile))); });
}

QString QuorlinService::Relativity(const QString& currentPath, const QString& NextPath) {
    return Serve<QString>(
        [=](const Quorlin32& q) { return Q(q.Relativity(S(currentPath), S(NextPath))); });
}

// Runs outside the queues: Qt answers with the return value, and busy() does not count the call.
// Seen keeps the server from going idle while the client is there.
QString QuorlinService::PathBrowser(const QString& currentdir, const QString& caption) {
    // On the window thread: the picker's window lives there, and other calls go on while it waits.
    if (calledFromDBus() && lifetime_) lifetime_->Seen(message().service());
    return Q(object_.PathBrowser(S(currentdir), S(caption)));
}

void QuorlinService::TextFileSaver(const QString& PathAFile, const QDBusVariant& DataToSave) {
    Serve<void>(
        [=](const Quorlin32& q) {
            // The value is converted before the file is touched, so one without a text form leaves
            // the file as it was.
            q.TextFileSaver(S(PathAFile), VariantText(DataToSave, "TextFileSaver", "DataToSave"));
        },
        Files::Touched);
}

void QuorlinService::TextFileSaveAppend(const QString& PathAFile, const QDBusVariant& DataToSave) {
    Serve<void>(
        [=](const Quorlin32& q) {
            q.TextFileSaveAppend(S(PathAFile),
                                 VariantText(DataToSave, "TextFileSaveAppend", "DataToSave"));
        },
        Files::Touched);
}

// Reading takes the lock as well, so it never meets a save of this server half done.
QDBusVariant QuorlinService::TextFileOpener(const QString& PathAFile) {
    return Serve<QDBusVariant>(
        [=](const Quorlin32& q) { return QDBusVariant(Q(q.TextFileOpener(S(PathAFile)))); },
        Files::Touched);
}

QString QuorlinService::FindFileExt(const QString& PathandFile) {
    return Serve<QString>([=](const Quorlin32& q) { return Q(q.FindFileExt(S(PathandFile))); });
}

// The captured copy keeps the client's descriptor open until the work is done.
QDBusUnixFileDescriptor QuorlinService::CTextUnxToDosFd(const QDBusUnixFileDescriptor& UnxText) {
    return Serve<QDBusUnixFileDescriptor>([=](const Quorlin32& q) {
        const int fd = q.CTextUnxToDosFd(UnxText.fileDescriptor());
        QDBusUnixFileDescriptor result(fd);  // keeps its own duplicate
        ::close(fd);
        return result;
    });
}
