/*
 * Keeps a process-wide list of command channels, each holding the record passed between a library
 * and the host. A new channel joins the list and is announced through CommandChannels::added, and
 * its destructor removes it. write and setKind change the record and emit changed; waitWhileKind
 * polls until the host replaces the kind.
 */
#include "common/commandchannel.h"

#include "common/session.h"

#include <QCoreApplication>

namespace zy {

namespace {
QList<CommandChannel *> &channels()
{
    static QList<CommandChannel *> c;
    return c;
}
} // namespace

CommandChannels &CommandChannels::instance()
{
    static CommandChannels c;
    return c;
}

CommandChannel::CommandChannel(const QString &library, QObject *parent) : QObject(parent), m_library(library)
{
    channels().append(this);
    emit CommandChannels::instance().added(this);
}

CommandChannel::~CommandChannel() { channels().removeAll(this); }

QList<CommandChannel *> CommandChannel::all() { return channels(); }

QString CommandChannel::kind() const
{
    return m_record.strParField.isValid() ? m_record.strParField.toString() : QString();
}

void CommandChannel::write(const QVariant &kindValue, const QVariant &argument)
{
    m_record.strParField = kindValue;
    m_record.strParValue = argument;
    emit changed();
}

void CommandChannel::setKind(const QVariant &kindValue)
{
    m_record.strParField = kindValue;
    emit changed();
}

void CommandChannel::waitWhileKind(const QString &letter) const
{
    // A do-while loop, so the waiting pass runs at least once even when the kind already differs.
    do {
        hostWaitPass();
    } while (kind() == letter);
}

} // namespace zy
