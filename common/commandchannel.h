#pragma once
#include "platform/reptypes.h"
#include "platform/zyexport.h"

#include <QList>
#include <QObject>

namespace zy {

// The host command record of one library (the record behind its AccConnect). A
// library writes a request; the host reads it, carries it out and writes a kind
// other than the one it found, which ends the library's wait.
class ZY_EXPORT CommandChannel : public QObject {
    Q_OBJECT
public:
    explicit CommandChannel(const QString &library, QObject *parent = nullptr);
    ~CommandChannel() override;

    QString library() const { return m_library; }
    RepParams record() const { return m_record; }
    QString kind() const;

    // A library's request: kind and argument.
    void write(const QVariant &kind, const QVariant &argument);
    // The AccConnect let: the kind alone, the argument stays.
    void setKind(const QVariant &kind);

    // Lets the user-interface events run and sleeps 70 ms between the tests, until the
    // kind is no longer the given letter (the host has taken the request).
    void waitWhileKind(const QString &letter) const;

    // Every channel of the process, for the host.
    static QList<CommandChannel *> all();

signals:
    void changed();

private:
    QString m_library;
    RepParams m_record;
};

// Announces new channels to whoever serves them (the host).
class ZY_EXPORT CommandChannels : public QObject {
    Q_OBJECT
public:
    static CommandChannels &instance();
signals:
    void added(zy::CommandChannel *channel);
};

} // namespace zy
