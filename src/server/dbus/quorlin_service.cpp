#include "server/dbus/quorlin_service.h"

#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusSignature>
#include <cerrno>
#include <cstring>
#include <limits>
#include <type_traits>

#include "common/codepage.h"
#include "server/core/automation_value.h"
#include "server/core/bounded_read.h"
#include "server/dbus/server_lifetime.h"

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
        case QuorlinError::Kind::InvalidArgument:
            break;
    }
    return "QUORLIB.Error.InvalidArgument";
}

// Marks the service busy while a transform runs, so that calls arriving meanwhile wait.
class BusyScope {
public:
    BusyScope(bool& flag, bool on) : flag_(flag), was_(flag) {
        if (on) flag_ = true;
    }
    ~BusyScope() { flag_ = was_; }
    BusyScope(const BusyScope&) = delete;
    BusyScope& operator=(const BusyScope&) = delete;

private:
    bool& flag_;
    bool was_;
};

std::string ReadMemoryFile(int fd) {
    std::string bytes;
    const quorlin::BoundedRead r =
        quorlin::ReadRegularFile(fd, std::numeric_limits<std::size_t>::max(), bytes);
    switch (r.status) {
        case quorlin::BoundedRead::Status::Ok:
            return bytes;
        case quorlin::BoundedRead::Status::NotRegular:
            break;
        case quorlin::BoundedRead::Status::TooLarge:
            throw QuorlinError(QuorlinError::Kind::TooLarge,
                               "CTextUnxToDosFd: UnxText is " + std::to_string(r.size) +
                                   " bytes long, more than the server can hold");
        case quorlin::BoundedRead::Status::Failed:
            if (r.error == EBADF) break;
            throw QuorlinError(
                QuorlinError::Kind::File,
                std::string("CTextUnxToDosFd: cannot read UnxText: ") + std::strerror(r.error));
    }
    throw QuorlinError(QuorlinError::Kind::InvalidArgument,
                       "CTextUnxToDosFd: invalid argument: UnxText is not a memory file");
}

int WriteMemoryFile(std::string_view bytes) {
    int fd = ::memfd_create("quorlin32-result", MFD_CLOEXEC);
    if (fd < 0)
        throw QuorlinError(QuorlinError::Kind::File,
                           std::string("CTextUnxToDosFd: cannot make the result's memory file: ") +
                               std::strerror(errno));
    std::size_t done = 0;
    while (done < bytes.size()) {
        ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            const int err = n < 0 ? errno : ENOSPC;
            ::close(fd);
            throw QuorlinError(
                QuorlinError::Kind::File,
                std::string("CTextUnxToDosFd: cannot write the result: ") + std::strerror(err));
        }
        done += std::size_t(n);
    }
    ::lseek(fd, 0, SEEK_SET);
    return fd;
}

}  // namespace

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
    : QObject(parent), object_(object), lifetime_(lifetime) {}

template <class R>
R QuorlinService::Serve(Kind kind, std::function<R()> body) {
    if (!calledFromDBus()) return body();
    if (lifetime_) lifetime_->Seen(message().service());
    if (busy_) {
        setDelayedReply(true);
        QDBusConnection bus = connection();
        QDBusMessage call = message();
        waiting_.push_back([this, bus, call, kind, body] { Answer<R>(bus, call, kind, body); });
        return R();
    }
    try {
        BusyScope scope(busy_, kind == Kind::Transform);
        if constexpr (std::is_void_v<R>) {
            body();
            DrainLater();
            return;
        } else {
            R r = body();
            DrainLater();
            return r;
        }
    } catch (const QuorlinError& e) {
        sendErrorReply(ErrorName(e.kind()), QString::fromUtf8(e.what()));
    } catch (const std::exception& e) {
        sendErrorReply(
            "QUORLIB.Error.Failed",
            QString::fromStdString(message().member().toStdString() + " failed: " + e.what()));
    }
    DrainLater();
    return R();
}

template <class R>
void QuorlinService::Answer(const QDBusConnection& bus, const QDBusMessage& call, Kind kind,
                            const std::function<R()>& body) {
    QDBusMessage reply;
    try {
        BusyScope scope(busy_, kind == Kind::Transform);
        if constexpr (std::is_void_v<R>) {
            body();
            reply = call.createReply();
        } else {
            reply = call.createReply(QVariant::fromValue(body()));
        }
    } catch (const QuorlinError& e) {
        reply = call.createErrorReply(ErrorName(e.kind()), QString::fromUtf8(e.what()));
    } catch (const std::exception& e) {
        reply = call.createErrorReply("QUORLIB.Error.Failed",
                                      call.member() + " failed: " + QString::fromUtf8(e.what()));
    }
    QDBusConnection(bus).send(reply);
}

void QuorlinService::DrainLater() {
    if (waiting_.empty()) return;
    QMetaObject::invokeMethod(
        this,
        [this] {
            while (!busy_ && !waiting_.empty()) {
                std::function<void()> next = std::move(waiting_.front());
                waiting_.pop_front();
                next();
            }
        },
        Qt::QueuedConnection);
}

QString QuorlinService::BrwsrRelPath(const QString& PathNext, const QString& curpath) {
    return Serve<QString>(Kind::Plain,
                          [=, this] { return Q(object_.BrwsrRelPath(S(PathNext), S(curpath))); });
}

QDBusVariant QuorlinService::RmvHtml(const QDBusVariant& WithHTML) {
    return Serve<QDBusVariant>(Kind::Transform, [=, this] {
        return QDBusVariant(Q(object_.RmvHtml(VariantText(WithHTML, "RmvHtml", "WithHTML"))));
    });
}

QDBusVariant QuorlinService::CTextUnxToDos(const QDBusVariant& UnxText) {
    return Serve<QDBusVariant>(Kind::Transform, [=, this] {
        return QDBusVariant(
            Q(object_.CTextUnxToDos(VariantText(UnxText, "CTextUnxToDos", "UnxText"))));
    });
}

QDBusVariant QuorlinService::CLAddtoBbgn(const QDBusVariant& curText, const QDBusVariant& addText) {
    return Serve<QDBusVariant>(Kind::Transform, [=, this] {
        return QDBusVariant(Q(object_.CLAddtoBbgn(VariantText(curText, "CLAddtoBbgn", "curText"),
                                                  VariantText(addText, "CLAddtoBbgn", "addText"))));
    });
}

QString QuorlinService::CharSearch(const QString& Character, const QString& InString) {
    return Serve<QString>(Kind::Plain,
                          [=, this] { return Q(object_.CharSearch(S(Character), S(InString))); });
}

QString QuorlinService::FindFileName(const QString& PathandFile) {
    return Serve<QString>(Kind::Plain,
                          [=, this] { return Q(object_.FindFileName(S(PathandFile))); });
}

QString QuorlinService::ChangeFileExt(const QString& FileNme, const QString& NewExt) {
    return Serve<QString>(Kind::Plain,
                          [=, this] { return Q(object_.ChangeFileExt(S(FileNme), S(NewExt))); });
}

QString QuorlinService::FindFilePath(const QString& PathandFile) {
    return Serve<QString>(Kind::Plain,
                          [=, this] { return Q(object_.FindFilePath(S(PathandFile))); });
}

QString QuorlinService::Relativity(const QString& currentPath, const QString& NextPath) {
    return Serve<QString>(Kind::Plain,
                          [=, this] { return Q(object_.Relativity(S(currentPath), S(NextPath))); });
}

QString QuorlinService::PathBrowser(const QString& currentdir, const QString& caption) {
    // Not a transform: other calls are served while the picker waits for the user.
    return Serve<QString>(Kind::Plain,
                          [=, this] { return Q(object_.PathBrowser(S(currentdir), S(caption))); });
}

void QuorlinService::TextFileSaver(const QString& PathAFile, const QDBusVariant& DataToSave) {
    Serve<void>(Kind::Plain, [=, this] {
        object_.TextFileSaver(S(PathAFile), VariantText(DataToSave, "TextFileSaver", "DataToSave"));
    });
}

void QuorlinService::TextFileSaveAppend(const QString& PathAFile, const QDBusVariant& DataToSave) {
    Serve<void>(Kind::Plain, [=, this] {
        object_.TextFileSaveAppend(S(PathAFile),
                                   VariantText(DataToSave, "TextFileSaveAppend", "DataToSave"));
    });
}

QDBusVariant QuorlinService::TextFileOpener(const QString& PathAFile) {
    return Serve<QDBusVariant>(
        Kind::Plain, [=, this] { return QDBusVariant(Q(object_.TextFileOpener(S(PathAFile)))); });
}

QString QuorlinService::FindFileExt(const QString& PathandFile) {
    return Serve<QString>(Kind::Plain,
                          [=, this] { return Q(object_.FindFileExt(S(PathandFile))); });
}

QDBusUnixFileDescriptor QuorlinService::CTextUnxToDosFd(const QDBusUnixFileDescriptor& UnxText) {
    return Serve<QDBusUnixFileDescriptor>(Kind::Transform, [=, this] {
        const std::string in = ReadMemoryFile(UnxText.fileDescriptor());
        const std::string out = object_.CTextUnxToDos(in);
        const int fd = WriteMemoryFile(out);
        QDBusUnixFileDescriptor result(fd);  // keeps its own duplicate
        ::close(fd);
        return result;
    });
}
