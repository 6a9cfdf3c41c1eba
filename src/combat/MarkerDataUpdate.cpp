/*
 * Writes a hunter's name and colour into the marker's label and two images, skipping whichever of
 * the three is not set.
 */
#include "combat/MarkerDataUpdate.h"

#include "platform/engine/ui/Image.h"
#include "platform/engine/ui/Text.h"

namespace pinehunt {

void MarkerDataUpdate::SetColor(const std::string& name, Color markerColor) {
    if (Text* text = playerName.get()) text->text = name;
    if (Image* image = onSecreenMarker.get()) image->color = markerColor;
    if (Image* image = offSecreenMarker.get()) image->color = markerColor;
}

}  // namespace pinehunt
