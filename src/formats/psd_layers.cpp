// Photoshop's layer records and channel image data. Layers are stored bottom first; each
// record gives the layer's rectangle, its channels (id and byte length), opacity, clipping
// and flags, then extra data: mask, blending ranges, name and additional information blocks,
// of which only the section divider ("lsct") matters here. The channel data of every layer
// follows all records, in record order. Every length is checked against the section.
#include "formats/psd_layers.h"

#include <algorithm>
#include <optional>

#include "formats/inflate.h"
#include "formats/layer_compose.h"

namespace quillfen::formats {

namespace {

constexpr std::int16_t kTransparencyChannel = -1;

// What the section divider says a record is.
enum class TDivider { None, GroupOpen, GroupEnd };

struct TChannelInfo {
  std::int16_t Id = 0;
  std::uint32_t Length = 0;
};

struct TLayerRecord {
  std::int32_t Top = 0, Left = 0, Bottom = 0, Right = 0;
  std::vector<TChannelInfo> Channels;
  std::uint8_t Opacity = 255;
  bool Clipped = false;
  bool Hidden = false;
  TDivider Divider = TDivider::None;
  bool Shown = true;  // the layer and every group around it are visible
};

TDivider ReadDivider(TByteReader extra) {
  // Additional layer information: signature, key, length, data; a block that does not
  // start with a signature ends the walk (some writers pad differently).
  while (extra.Remaining() >= 12) {
    const std::uint32_t signature = extra.U32BE();
    if (signature != 0x3842494D && signature != 0x38423634) break;  // "8BIM", "8B64"
    const std::uint32_t key = extra.U32BE();
    const std::uint32_t length = extra.U32BE();
    if (length > extra.Remaining()) break;
    TByteReader data = extra.Sub(length);
    if ((key == 0x6C736374 || key == 0x6C73646B) && data.Remaining() >= 4) {  // lsct, lsdk
      const std::uint32_t type = data.U32BE();
      if (type == 1 || type == 2) return TDivider::GroupOpen;
      if (type == 3) return TDivider::GroupEnd;
      return TDivider::None;
    }
  }
  return TDivider::None;
}

TLayerRecord ReadRecord(TByteReader& in, const TDecodeContext& context) {
  TLayerRecord r;
  r.Top = in.I32BE();
  r.Left = in.I32BE();
  r.Bottom = in.I32BE();
  r.Right = in.I32BE();
  const std::uint16_t channels = in.U16BE();
  if (channels > 56) throw DecodeError(context, "a layer has too many channels");
  r.Channels.resize(channels);
  for (TChannelInfo& c : r.Channels) {
    c.Id = in.I16BE();
    c.Length = in.U32BE();
  }
  in.Skip(8);  // blend signature and mode: every layer is drawn with the normal blend
  r.Opacity = in.U8();
  r.Clipped = in.U8() != 0;
  r.Hidden = (in.U8() & 0x02) != 0;
  in.Skip(1);  // filler
  TByteReader extra = in.Sub(in.U32BE());
  extra.Skip(extra.U32BE());                          // layer mask data
  extra.Skip(extra.U32BE());                          // blending ranges
  extra.Skip((extra.U8() + 1u + 3u) / 4u * 4u - 1u);  // name, padded to 4 with its length byte
  r.Divider = ReadDivider(extra);
  return r;
}

// Records are stored bottom first and a group's end marker lies below its layers, so the
// group's own record (with its visibility) comes after them: walk from the top down.
void MarkShown(std::vector<TLayerRecord>& records) {
  std::vector<bool> groups{true};
  for (auto r = records.rbegin(); r != records.rend(); ++r) {
    const bool shown = groups.back() && !r->Hidden;
    if (r->Divider == TDivider::GroupOpen) {
      groups.push_back(shown);
    } else if (r->Divider == TDivider::GroupEnd) {
      if (groups.size() > 1) groups.pop_back();
      r->Shown = false;
    } else {
      r->Shown = shown;
    }
  }
}

// One channel's rows as 8-bit samples; `data` holds the compression word and the rows.
std::vector<std::uint8_t> ReadLayerChannel(TByteReader data, const TPsdHeader& h, int width,
                                           int height, const TDecodeContext& context) {
  const std::uint16_t compression = data.U16BE();
  const std::size_t rows = static_cast<std::size_t>(height);
  const std::size_t rowBytes = PsdRowBytes(h, static_cast<std::size_t>(width));
  if (compression == 0) return PsdPlane8(data.Bytes(rowBytes * rows), h, width, rows);
  std::vector<std::uint8_t> stored(rowBytes * rows);
  if (compression == 2 || compression == 3) {
    InflateExactly(data.Bytes(data.Remaining()), stored, context);
    if (compression == 3) UndoPsdPrediction(stored, h, width, rows);
    return PsdPlane8(stored, h, width, rows);
  }
  if (compression != 1) throw DecodeError(context, "unknown compression of a layer");
  TByteReader counts = data.Sub(rows * 2);
  for (std::size_t y = 0; y < rows; ++y)
    UnpackBits(data.Bytes(counts.U16BE()), std::span(stored).subspan(y * rowBytes, rowBytes),
               context);
  return PsdPlane8(stored, h, width, rows);
}

// A layer placed on the canvas, kept while layers clipped to it follow.
struct TPlacedLayer {
  TBitmap32 Pixels;
  int Left = 0, Top = 0;
};

// Multiplies the alpha of a clipped layer by the alpha of its base where they overlap; no
// base, or outside it, nothing of the clipped layer shows.
void ClipToBase(TBitmap32& layer, int left, int top, const std::optional<TPlacedLayer>& base) {
  for (int y = 0; y < layer.Height(); ++y) {
    TColor32* row = layer.ScanLine(y);
    for (int x = 0; x < layer.Width(); ++x) {
      unsigned baseAlpha = 0;
      if (base) {
        const std::int64_t bx = std::int64_t{left} + x - base->Left;
        const std::int64_t by = std::int64_t{top} + y - base->Top;
        if (bx >= 0 && by >= 0 && bx < base->Pixels.Width() && by < base->Pixels.Height())
          baseAlpha = AlphaOf(base->Pixels.Pixel(static_cast<int>(bx), static_cast<int>(by)));
      }
      const unsigned a = (AlphaOf(row[x]) * baseAlpha + 127) / 255;
      row[x] = (row[x] & 0x00FFFFFFu) | (a << 24);
    }
  }
}

}  // namespace

TBitmap32 ComposePsdLayers(TByteReader section, const TPsdHeader& h,
                           const TDecodeContext& context) {
  if (section.Remaining() < 4) return {};
  TByteReader info = section.Sub(section.U32BE());
  if (info.Remaining() < 2) return {};
  const int count = std::abs(static_cast<int>(info.I16BE()));
  std::vector<TLayerRecord> records;
  records.reserve(static_cast<std::size_t>(count));
  for (int i = 0; i < count; ++i) records.push_back(ReadRecord(info, context));
  MarkShown(records);

  const int colorChannels = PsdColorChannels(h);
  TBitmap32 canvas(static_cast<int>(h.Width), static_cast<int>(h.Height));
  std::optional<TPlacedLayer> base;
  bool drawn = false;
  for (const TLayerRecord& r : records) {
    // The channel data is read in any case, to stay in step with the following layers.
    std::vector<TByteReader> channelData;
    for (const TChannelInfo& c : r.Channels) channelData.push_back(info.Sub(c.Length));
    const std::int64_t width = std::int64_t{r.Right} - r.Left;
    const std::int64_t height = std::int64_t{r.Bottom} - r.Top;
    const bool hasPixels = width > 0 && height > 0 && r.Divider == TDivider::None;
    if (!hasPixels) {
      if (!r.Clipped) base.reset();
      continue;
    }
    CheckDecodeSize(context, width, height);
    std::vector<std::vector<std::uint8_t>> planes(static_cast<std::size_t>(colorChannels));
    std::vector<std::uint8_t> alpha;
    for (std::size_t i = 0; i < r.Channels.size(); ++i) {
      const std::int16_t id = r.Channels[i].Id;
      const bool colour = id >= 0 && id < colorChannels;
      if (!colour && id != kTransparencyChannel) continue;  // masks, spot colours
      if (channelData[i].Remaining() < 2) continue;         // an empty channel
      auto plane = ReadLayerChannel(channelData[i], h, static_cast<int>(width),
                                    static_cast<int>(height), context);
      (colour ? planes[static_cast<std::size_t>(id)] : alpha) = std::move(plane);
    }
    const std::size_t pixels = static_cast<std::size_t>(width * height);
    for (auto& plane : planes)
      if (plane.size() != pixels) plane.assign(pixels, 0);
    const TPsdPalette palette{};
    TBitmap32 layer = PsdPixels(h, static_cast<int>(width), static_cast<int>(height), planes,
                                alpha.size() == pixels ? &alpha : nullptr, palette, false, context);
    if (r.Clipped) {
      ClipToBase(layer, r.Left, r.Top, base);
    } else {
      base = TPlacedLayer{r.Shown ? layer : TBitmap32(), r.Left, r.Top};
    }
    if (!r.Shown) continue;
    ComposeLayer(canvas, layer, r.Left, r.Top, r.Opacity);
    drawn = true;
  }
  return drawn ? canvas : TBitmap32();
}

}  // namespace quillfen::formats
