// Photoshop cases the ImageMagick comparison cannot cover: the layers against the merged
// image, files saved without "maximise compatibility", small layered files built here from
// the published layout, and what is refused.
#include <gtest/gtest.h>
#include <zlib.h>

#include <algorithm>
#include <string>
#include <vector>

#include "formats/picture_loader.h"
#include "formats/psd_decoder.h"
#include "image/flatten.h"
#include "support/test_support.h"

namespace quillfen {
namespace {

using TBytes = std::string;

TBitmap32 Decode(const TBytes& bytes, formats::TPsdPicture which) {
  return formats::DecodePsdPicture(
      formats::TByteSpan(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()),
      formats::TDecodeContext{"test.psd", kMaxPixels}, which);
}

// The largest channel difference of two pictures once both lie over white.
int DifferenceOverWhite(TBitmap32 a, TBitmap32 b) {
  FlattenOnto(a, 0xFFFFFFFF);
  FlattenOnto(b, 0xFFFFFFFF);
  int largest = 0;
  for (std::size_t i = 0; i < a.PixelCount(); ++i) {
    const TColor32 x = a.Bits()[i], y = b.Bits()[i];
    largest = std::max({largest, std::abs(RedOf(x) - RedOf(y)), std::abs(GreenOf(x) - GreenOf(y)),
                        std::abs(BlueOf(x) - BlueOf(y))});
  }
  return largest;
}

void PutU16(TBytes& b, std::size_t at, unsigned v) {
  b[at] = static_cast<char>(v >> 8);
  b[at + 1] = static_cast<char>(v);
}
void AddU16(TBytes& b, unsigned v) {
  b.push_back(static_cast<char>(v >> 8));
  b.push_back(static_cast<char>(v));
}
void AddU32(TBytes& b, std::uint32_t v) {
  AddU16(b, v >> 16);
  AddU16(b, v & 0xFFFF);
}
std::uint32_t U32At(const TBytes& b, std::size_t at) {
  const auto u = [&](std::size_t i) {
    return static_cast<std::uint32_t>(static_cast<std::uint8_t>(b[i]));
  };
  return (u(at) << 24) | (u(at + 1) << 16) | (u(at + 2) << 8) | u(at + 3);
}

// Where the sections of a PSD file start.
struct TSections {
  std::size_t Resources = 0, Layers = 0, Merged = 0;
};
TSections FindSections(const TBytes& psd) {
  TSections s;
  s.Resources = 26 + 4 + U32At(psd, 26);
  s.Layers = s.Resources + 4 + U32At(psd, s.Resources);
  s.Merged = s.Layers + 4 + U32At(psd, s.Layers);
  return s;
}

// The same file as Photoshop saves it without "maximise compatibility": the version resource
// says the merged image holds no real picture, and the merged image is white.
TBytes WithoutMaximisedCompatibility(const TBytes& psd, int width, int height, int channels) {
  TBytes out = psd;
  const TSections s = FindSections(psd);
  const std::size_t version = out.find(std::string("8BIM\x04\x21", 6), s.Resources);
  EXPECT_NE(version, std::string::npos);
  out[version + 6 + 2 + 4 + 4] = 0;  // id, empty name, size, version number: the flag
  out.resize(s.Merged);
  AddU16(out, 0);  // raw
  out.append(static_cast<std::size_t>(width) * height * channels, '\xFF');
  return out;
}

TEST(PsdLayers, ComposeLikeTheMergedImageOfTheSharedFiles) {
  // Files saved with "maximise compatibility": their layers composed give the merged image,
  // up to the rounding of Photoshop's own blend (and its white matte of the merged image).
  // oiio_psd_123.psd is not among them: its digits get their colour from layer styles
  // (gradient overlays), which only the merged image shows.
  const std::pair<const char*, int> files[] = {
      {"psd/pillow_hopper.psd", 0},
      {"psd/psdtools_2layers.psd", 1},
      {"psd/psdtools_gray1.psd", 1},
      {"psd/pillow_rgba.psd", 1},
  };
  for (const auto& [file, tolerance] : files) {
    const TBytes bytes = test::ReadFile(test::TestData(file));
    const TBitmap32 merged = Decode(bytes, formats::TPsdPicture::PreferMerged);
    const TBitmap32 layers = Decode(bytes, formats::TPsdPicture::ComposeLayers);
    ASSERT_EQ(layers.Width(), merged.Width()) << file;
    ASSERT_EQ(layers.Height(), merged.Height()) << file;
    EXPECT_LE(DifferenceOverWhite(layers, merged), tolerance) << file;
  }
}

TEST(PsdLayers, FilesWithAndWithoutMaximisedCompatibilityShowTheSamePicture) {
  struct TCase {
    const char* File;
    int Width, Height, Channels;
  };
  for (const TCase& c : {TCase{"psd/pillow_hopper.psd", 128, 128, 3},
                         TCase{"psd/psdtools_gray1.psd", 1800, 1200, 1}}) {
    const TBytes original = test::ReadFile(test::TestData(c.File));
    const TBytes blank = WithoutMaximisedCompatibility(original, c.Width, c.Height, c.Channels);
    TBitmap32 loaded, merged;
    DecodePicture(TPictureFormat::Psd, TPictureBytes(blank.begin(), blank.end()), "blank.psd",
                  loaded);
    DecodePicture(TPictureFormat::Psd, TPictureBytes(original.begin(), original.end()),
                  "original.psd", merged);
    EXPECT_LE(DifferenceOverWhite(loaded, merged), 1) << c.File;
    // Not the white merged image of the blank file.
    EXPECT_FALSE(loaded.SamePixels(TBitmap32(c.Width, c.Height, 0xFFFFFFFF))) << c.File;
  }
}

// A small RGB file with blank merged image and the given layers, each a filled rectangle.
struct TLayerSpec {
  int Top, Left, Bottom, Right;
  TColor32 Fill;  // straight alpha
  std::uint8_t Opacity = 255;
  std::uint8_t Flags = 0;  // 0x02: hidden
  bool Clipped = false;
  int Divider = 0;  // section divider type: 0 none, 1 group, 3 group end
};

TBytes LayeredPsd(int width, int height, const std::vector<TLayerSpec>& layers) {
  TBytes b = "8BPS";
  AddU16(b, 1);
  b.append(6, '\0');
  AddU16(b, 3);
  AddU32(b, static_cast<std::uint32_t>(height));
  AddU32(b, static_cast<std::uint32_t>(width));
  AddU16(b, 8);
  AddU16(b, 3);
  AddU32(b, 0);  // colour mode data
  TBytes resources = "8BIM";
  AddU16(resources, 0x0421);
  AddU16(resources, 0);  // empty name, padded
  AddU32(resources, 6);
  AddU32(resources, 1);
  resources += std::string("\0\0", 2);  // no real merged data; padding
  AddU32(b, static_cast<std::uint32_t>(resources.size()));
  b += resources;

  TBytes records, data;
  for (const TLayerSpec& l : layers) {
    const std::size_t pixels = static_cast<std::size_t>(l.Bottom - l.Top) * (l.Right - l.Left);
    for (int v : {l.Top, l.Left, l.Bottom, l.Right}) AddU32(records, static_cast<std::uint32_t>(v));
    AddU16(records, 4);
    const std::pair<int, std::uint8_t> channels[] = {
        {-1, AlphaOf(l.Fill)}, {0, RedOf(l.Fill)}, {1, GreenOf(l.Fill)}, {2, BlueOf(l.Fill)}};
    for (const auto& [id, value] : channels) {
      AddU16(records, static_cast<std::uint16_t>(id));
      AddU32(records, static_cast<std::uint32_t>(2 + pixels));
      AddU16(data, 0);
      data.append(pixels, static_cast<char>(value));
    }
    records += "8BIMnorm";
    records += {static_cast<char>(l.Opacity), static_cast<char>(l.Clipped ? 1 : 0),
                static_cast<char>(l.Flags), '\0'};
    TBytes extra;
    AddU32(extra, 0);                      // no mask
    AddU32(extra, 0);                      // no blending ranges
    extra += std::string("\x01L\0\0", 4);  // name "L", padded to 4
    if (l.Divider != 0) {
      extra += "8BIMlsct";
      AddU32(extra, 4);
      AddU32(extra, static_cast<std::uint32_t>(l.Divider));
    }
    AddU32(records, static_cast<std::uint32_t>(extra.size()));
    records += extra;
  }
  TBytes info;
  AddU16(info, static_cast<std::uint16_t>(layers.size()));
  info += records + data;
  if (info.size() % 2) info.push_back('\0');
  TBytes section;
  AddU32(section, static_cast<std::uint32_t>(info.size()));
  section += info;
  AddU32(b, static_cast<std::uint32_t>(section.size()));
  b += section;
  AddU16(b, 0);  // the merged image: white
  b.append(static_cast<std::size_t>(width) * height * 3, '\xFF');
  return b;
}

TBitmap32 LoadLayered(int width, int height, const std::vector<TLayerSpec>& layers) {
  const TBytes bytes = LayeredPsd(width, height, layers);
  TBitmap32 picture;
  DecodePicture(TPictureFormat::Psd, TPictureBytes(bytes.begin(), bytes.end()), "layers.psd",
                picture);
  return picture;
}

TEST(PsdLayers, OpacityVisibilityAndPositionClippedToTheCanvas) {
  const TColor32 red = Color32(255, 0, 0), blue = Color32(0, 0, 255);
  const TBitmap32 p = LoadLayered(8, 4,
                                  {
                                      {0, 0, 4, 4, red},                            // left half
                                      {-2, 2, 2, 12, blue, 128},                    // half opaque
                                      {0, 0, 4, 8, Color32(0, 255, 0), 255, 0x02},  // hidden
                                      {3, 6, 9, 20, Color32(0, 0, 0, 0)},  // clear, off canvas
                                  });
  ASSERT_EQ(p.Width(), 8);
  EXPECT_EQ(p.Pixel(0, 3), red);
  EXPECT_EQ(p.Pixel(3, 0), Color32(127, 0, 128));     // blue at 128 over red
  EXPECT_EQ(p.Pixel(5, 1), Color32(0, 0, 255, 128));  // blue at 128 over nothing
  EXPECT_EQ(p.Pixel(5, 2), 0u);                       // below the blue layer: transparent
  EXPECT_EQ(p.Pixel(7, 3), 0u);
}

TEST(PsdLayers, ClippedLayersShowOnlyOverTheirBaseAndHiddenGroupsHideTheirLayers) {
  const TColor32 red = Color32(255, 0, 0), green = Color32(0, 255, 0);
  const TBitmap32 clipped = LoadLayered(4, 2,
                                        {
                                            {0, 0, 2, 2, red},
                                            {0, 0, 2, 4, green, 255, 0, true},
                                        });
  EXPECT_EQ(clipped.Pixel(1, 1), green);
  EXPECT_EQ(clipped.Pixel(3, 1), 0u);  // outside the base: nothing

  // Bottom first: the group's end marker, its layer, then the group itself (hidden).
  const TBitmap32 grouped = LoadLayered(4, 2,
                                        {
                                            {0, 0, 2, 4, red},
                                            {0, 0, 0, 0, 0, 255, 0, false, 3},
                                            {0, 0, 2, 4, green},
                                            {0, 0, 0, 0, 0, 255, 0x02, false, 1},
                                        });
  EXPECT_EQ(grouped.Pixel(2, 1), red);
}

TEST(PsdDecoder, ReadsIndexedColourThroughTheColourTable) {
  // ImageMagick refuses this file; the colours of its four fields are read off by eye, and
  // DevIL's TIFF of the same picture (dithered differently in the gradient) agrees on them.
  TBitmap32 picture, tiff;
  LoadPicture(test::TestData("psd/devil_rgb8.psd"), picture);
  LoadPicture(test::TestData("tiff/devil_rgb8.tif"), tiff);
  ASSERT_EQ(picture.Width(), 79);
  ASSERT_EQ(picture.Height(), 79);
  EXPECT_EQ(picture.Pixel(10, 10), Color32(255, 0, 0));
  EXPECT_EQ(picture.Pixel(60, 10), Color32(0, 255, 0));
  EXPECT_EQ(picture.Pixel(10, 60), Color32(0, 0, 255));
  EXPECT_EQ(picture.Pixel(78, 78), Color32(252, 253, 1));  // the yellow end of the gradient
  std::size_t same = 0;
  for (std::size_t i = 0; i < picture.PixelCount(); ++i)
    if (picture.Bits()[i] == tiff.Bits()[i]) ++same;
  EXPECT_GT(same, picture.PixelCount() * 3 / 4);
}

// A multichannel document shows its first three channels as red, green and blue, as
// ImageMagick shows it: the RGB file with only its mode changed gives the same picture.
TEST(PsdDecoder, MultichannelShowsItsFirstThreeChannelsAsRgb) {
  const TBytes rgb = test::ReadFile(test::TestData("psd/devil_rgb24.psd"));
  TBytes multichannel = rgb;
  PutU16(multichannel, 24, 7);
  test::TempDir dir;
  test::WriteFile(dir.File("multichannel.psd"), multichannel);
  const TBitmap32 ours = Decode(multichannel, formats::TPsdPicture::PreferMerged);
  EXPECT_TRUE(ours.SamePixels(Decode(rgb, formats::TPsdPicture::PreferMerged)));
  EXPECT_TRUE(ours.SamePixels(test::DecodeWithImageMagick(dir.File("multichannel.psd"))));
}

TEST(PsdDecoder, ReadsZipCompressedDataWithAndWithoutPrediction) {
  // The raw merged image of a shared file, deflated as Photoshop stores it.
  const TBytes raw = test::ReadFile(test::TestData("psd/devil_rgb24.psd"));
  const std::size_t merged = FindSections(raw).Merged;
  TBitmap32 expected;
  DecodePicture(TPictureFormat::Psd, TPictureBytes(raw.begin(), raw.end()), "raw.psd", expected);
  for (const bool predicted : {false, true}) {
    TBytes samples = raw.substr(merged + 2);
    if (predicted)  // each row as differences, from its end backwards
      for (std::size_t row = 0; row < samples.size() / 79; ++row)
        for (std::size_t x = 78; x > 0; --x)
          samples[row * 79 + x] =
              static_cast<char>(samples[row * 79 + x] - samples[row * 79 + x - 1]);
    uLongf size = compressBound(samples.size());
    TBytes deflated(size, '\0');
    ASSERT_EQ(compress(reinterpret_cast<Bytef*>(deflated.data()), &size,
                       reinterpret_cast<const Bytef*>(samples.data()), samples.size()),
              Z_OK);
    deflated.resize(size);
    TBytes zip = raw.substr(0, merged);
    AddU16(zip, predicted ? 3 : 2);
    zip += deflated;
    TBitmap32 picture;
    DecodePicture(TPictureFormat::Psd, TPictureBytes(zip.begin(), zip.end()), "zip.psd", picture);
    EXPECT_TRUE(picture.SamePixels(expected)) << predicted;
  }
}

TEST(PsdDecoder, RefusesWhatItCannotShowWithAClearMessage) {
  const TBytes raw = test::ReadFile(test::TestData("psd/devil_rgb24.psd"));
  TBytes psb = raw, compression = raw, zip = raw, mode = raw;
  PutU16(psb, 4, 2);
  PutU16(compression, FindSections(raw).Merged, 4);
  PutU16(zip, FindSections(raw).Merged, 2);  // raw bytes are no zlib stream
  PutU16(mode, 24, 5);
  const std::pair<TBytes, const char*> cases[] = {
      {psb, "large documents (PSB)"},
      {compression, "unknown compression"},
      {zip, "damaged"},
      {mode, "unknown colour mode 5"},
  };
  TBitmap32 target(1, 1);
  for (const auto& [bytes, words] : cases) {
    try {
      DecodePicture(TPictureFormat::Psd, TPictureBytes(bytes.begin(), bytes.end()), "x.psd",
                    target);
      ADD_FAILURE() << words;
    } catch (const Error& error) {
      EXPECT_NE(std::string(error.what()).find(words), std::string::npos) << error.what();
    }
  }
  EXPECT_EQ(target.Width(), 1);
}

}  // namespace
}  // namespace quillfen
