#pragma once

#include "core/crash/crash_dsn.h"
#include "core/crash/crash_event.h"

#include <QByteArray>
#include <QDateTime>

namespace quorvel::core {

// The newline-delimited envelope that carries one event to the crash service:
// the envelope header (event_id, dsn, sent_at), the item header
// {"type":"event","length":N} and the event JSON of N bytes.
QByteArray encodeCrashEnvelope(const CrashEvent& event, const CrashDsn& dsn,
                               const QDateTime& sentAt);

}  // namespace quorvel::core
