#include "engine/quality_search.h"

namespace quillfen {

int SearchQuality(TSizeSource& source, std::int64_t limit, const TEncodeObserver& observer) {
  auto encode = [&](int q) {
    const std::size_t size = source.EncodedSize(q);
    if (observer) observer(q, size);
    return static_cast<std::int64_t>(size);
  };
  int q = 100;
  std::int64_t size = 0;
  do {
    q -= 5;
    size = encode(q);
  } while (!(size <= limit || q <= 10));
  do {
    q += 1;
    size = encode(q);
  } while (!(size > limit || q == 100));
  q -= 1;
  encode(q);
  return q;
}

}  // namespace quillfen
