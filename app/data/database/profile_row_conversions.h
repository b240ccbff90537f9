#pragma once

#include "data/database/tables/profiles_table.h"
#include "data/models/profile_model.h"

namespace quorvel {

// The model of a cached profile: every column copied; the blocked date parsed
// from its ISO 8601 text (none when absent or not a date); no picture objects,
// only their ids.
ProfileModel profileModelFromRow(const ProfilesTableData& row);

// The profiles partial row of a model with all 20 columns present; a picture
// object's id wins over the model's picture id, likewise for the background.
ProfilesTableCompanion toProfilesCompanion(const ProfileModel& profile);

}  // namespace quorvel
