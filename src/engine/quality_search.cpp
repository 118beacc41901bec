/*
 * Searches in coarse and then fine steps for the highest quality whose file fits the limit,
 * reporting every encode and checking cancellation after each one.
 */
#include "engine/quality_search.h"

namespace quillfen {

std::optional<int> SearchQuality(TSizeSource& source, std::int64_t limit,
                                 const TEncodeObserver& observer,
                                 const std::function<bool()>& cancelled) {
  bool stop = false;
  auto encode = [&](int q, bool exact = false) {
    const std::size_t size = exact ? source.EncodedSize(q) : source.SizeWithin(q, limit);
    if (observer) observer(q, size);
    stop = cancelled && cancelled();
    return static_cast<std::int64_t>(size);
  };
  int q = 100;
  std::int64_t size = 0;
  do {
    q -= 5;
    size = encode(q);
    if (stop) return std::nullopt;
  } while (!(size <= limit || q <= 10));
  do {
    q += 1;
    size = encode(q);
    if (stop) return std::nullopt;
  } while (!(size > limit || q == 100));
  q -= 1;
  encode(q, true);
  if (stop) return std::nullopt;
  return q;
}

}  // namespace quillfen
