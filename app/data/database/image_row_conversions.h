#pragma once

#include "data/database/tables/images_table.h"
#include "data/models/image_model.h"

#include <optional>

namespace quorvel {

// The kinds of rows that own a cached image.
enum class ImageOwnerKind { post, channel, profile, connection, messageUser };

// The one owner an image row is cached for.
struct ImageOwner {
  ImageOwnerKind kind;
  QString id;
};

// The images partial row of a model with every column present: the owner
// column of the given kind holds its id, every other owner column NULL (all of
// them without an owner). The model's own owner fields are not used.
ImagesTableCompanion toImagesCompanion(const ImageModel& image, const std::optional<ImageOwner>& owner = {});

// The model of a cached image, every column copied.
ImageModel imageModelFromRow(ImagesTableData row);

}  // namespace quorvel
