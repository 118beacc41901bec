// The search for the highest JPEG quality whose file stays within a size limit.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>

namespace quillfen {

/// Something that can tell the size of the complete output file at a quality 1..100.
/// The render's encoder counts it without producing the file.
class TSizeSource {
 public:
  virtual ~TSizeSource() = default;
  virtual std::size_t EncodedSize(int quality) = 0;
  /// EncodedSize(quality) when that is at most `limit`; otherwise any size above `limit`
  /// and at most the real one. A source that tells "too big" sooner than the exact size
  /// overrides it; by default the size is exact.
  virtual std::size_t SizeWithin(int quality, std::int64_t /*limit*/) {
    return EncodedSize(quality);
  }
};

/// Called after every encode with its quality and size (the render updates its labels). The
/// size of the last encode is exact; before it, a file above the limit may be reported by a
/// size between the limit and its real size.
using TEncodeObserver = std::function<void(int quality, std::size_t size)>;

/// Steps down from 95 by 5 until a file fits `limit` bytes or quality 10 is reached, then up
/// by 1 until a file exceeds the limit or quality 100 is reached, then one step back, which
/// is encoded once more and returned. Every step but the last one asks SizeWithin: only
/// whether a file is within the limit decides. So a limit met at 100 gives 99, and a limit that
/// even 10 misses gives 10 (whose file is above the limit). `cancelled`, when given, is asked after
/// every encode; when it says yes the search stops there and returns nothing.
std::optional<int> SearchQuality(TSizeSource& source, std::int64_t limit,
                                 const TEncodeObserver& observer,
                                 const std::function<bool()>& cancelled = nullptr);

}  // namespace quillfen
