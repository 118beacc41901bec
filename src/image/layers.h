// Bitmap layers over an image and the image view that holds them (the picture shown in the
// preview with its decoration layers on top).
#pragma once

#include <cstddef>
#include <memory>
#include <vector>

#include "image/bitmap32.h"
#include "image/draw.h"

namespace quillfen {

/// A rectangle in picture coordinates, single precision as the layers keep it.
struct TFloatRect {
  float Left = 0, Top = 0, Right = 0, Bottom = 0;
};

/// A layer: one 32-bit image drawn over the view's picture at Location, blended with its
/// own alpha and Bitmap.MasterAlpha. Owned by the view's TLayerCollection.
class TBitmapLayer {
 public:
  TBitmapLayer();
  virtual ~TBitmapLayer() = default;
  TBitmapLayer(const TBitmapLayer&) = delete;
  TBitmapLayer& operator=(const TBitmapLayer&) = delete;

  TBitmap32 Bitmap;
  TFloatRect Location;
  /// Scales with the view's zoom (every decoration layer does).
  bool Scaled = true;
  /// Where Bitmap may hold anything but $00000000, in its own coordinates; the rectangles
  /// may overlap. Empty: anywhere. Whoever draws the layer's image sets it (or leaves it
  /// empty); drawing the layer blended then skips the rest, which would leave what lies
  /// below as it is anyway.
  std::vector<TRect> Content;
};

/// The layers of a view, bottom first. Owns them; pointers stay valid until the layer is
/// removed or the collection cleared.
class TLayerCollection {
 public:
  /// Appends a new layer on top and returns it.
  template <class T, class... Args>
  T& Add(Args&&... args) {
    auto layer = std::make_unique<T>(std::forward<Args>(args)...);
    T& ref = *layer;
    FItems.push_back(std::move(layer));
    return ref;
  }
  std::size_t Count() const { return FItems.size(); }
  TBitmapLayer& operator[](std::size_t i) { return *FItems[i]; }
  const TBitmapLayer& operator[](std::size_t i) const { return *FItems[i]; }
  /// The layer's index, or -1 when it is not in this collection.
  int IndexOf(const TBitmapLayer* layer) const;
  /// Moves a layer to the top of the list.
  void BringToFront(const TBitmapLayer* layer);
  void Remove(const TBitmapLayer* layer);
  void Clear() { FItems.clear(); }

 private:
  std::vector<std::unique_ptr<TBitmapLayer>> FItems;
};

/// The view's content without the widget: the picture and the layers over it.
struct TImageView {
  TBitmap32 Bitmap;
  TLayerCollection Layers;
};

/// The whole pixels a layer covers in picture coordinates: its Location with every edge
/// rounded to the nearest pixel. A location that is not finite covers nothing.
TRect LayerRect(const TBitmapLayer& layer);

/// Draws a layer's image over `target` (in picture coordinates) at LayerRect, stretched by
/// nearest pixel when the sizes differ, with the image's draw mode, combine mode and master
/// alpha (decoration layers: the plain blend at master alpha 255). Clipped to `target`. A
/// blended layer drawn 1:1 is drawn only where its Content says, every pixel once.
void DrawLayer(TBitmap32& target, const TBitmapLayer& layer);

/// A new image of the view's picture size holding its pixels unchanged with every layer
/// drawn over them by DrawLayer, bottom layer first. The view is not changed (the final
/// render then clears its layers). Throws std::bad_alloc only.
TBitmap32 MergeLayers(const TImageView& view);

/// MergeLayers' pixels drawn into the view's own picture, and the layers removed: what a
/// final render does, without a second picture. Throws std::bad_alloc only.
void MergeLayersIntoPicture(TImageView& view);

}  // namespace quillfen
