#pragma once

#include "core/value/value.h"

namespace quorvel {

// What a report is about; the wire value (`reportable_type`) is the name, and
// an unknown name reads as `post`. Text form "ReportableType.comment".
QUORVEL_ENUM(ReportableType, post, comment, profile, message)

}  // namespace quorvel
