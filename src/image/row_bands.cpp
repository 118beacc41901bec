/*
 * Keeps a process-wide default thread count and splits a row range into bands that run in
 * parallel. RowBandStarts fixes the band boundaries from its three arguments alone. ForEachRowBand
 * runs band 0 on the calling thread and the other bands on helper threads. Each band's exception
 * goes into its own slot, and after every band has joined the lowest band's exception is thrown
 * again.
 */
#include "image/row_bands.h"

#include <algorithm>
#include <atomic>
#include <exception>
#include <system_error>
#include <thread>
#include <vector>

namespace quillfen {
namespace {

std::atomic<int> gPictureThreads{1};

}  // namespace

void SetPictureThreads(int threads) { gPictureThreads.store(std::max(threads, 1)); }

int PictureThreads() { return gPictureThreads.load(); }

std::vector<int> RowBandStarts(int rows, int threads, int minRows) {
  if (rows <= 0) return {};
  if (threads <= 0) threads = PictureThreads();
  // Band count is rows / minRows, held between 1 and the thread count; e.g. rows 100, minRows 16,
  // threads 8 gives 6 bands starting at 0, 16, 33, 50, 66, 83.
  const int bands = std::clamp(rows / std::max(minRows, 1), 1, std::max(threads, 1));
  std::vector<int> starts;
  for (int b = 0; b < bands; ++b)
    starts.push_back(static_cast<int>(static_cast<long long>(rows) * b / bands));
  return starts;
}

void ForEachRowBand(int rows, int threads, int minRows,
                    const std::function<void(int first, int end)>& work) {
  const std::vector<int> starts = RowBandStarts(rows, threads, minRows);
  const int bands = static_cast<int>(starts.size());
  if (bands == 0) return;
  if (bands == 1) {
    work(0, rows);
    return;
  }
  // bandStart(bands) yields rows, so the last band always ends exactly at rows.
  const auto bandStart = [&starts, rows, bands](int b) {
    return b < bands ? starts[static_cast<std::size_t>(b)] : rows;
  };
  std::vector<std::exception_ptr> errors(static_cast<std::size_t>(bands));
  const auto run = [&](int b) {
    try {
      work(bandStart(b), bandStart(b + 1));
    } catch (...) {
      errors[static_cast<std::size_t>(b)] = std::current_exception();
    }
  };
  {
    std::vector<std::jthread> helpers;
    helpers.reserve(static_cast<std::size_t>(bands - 1));
    for (int b = 1; b < bands; ++b) {
      try {
        helpers.emplace_back(run, b);
      } catch (const std::system_error&) {
        run(b);  // no thread to be had: this band on the calling thread
      }
    }
    // Band 0 runs here only after every helper has been started; the helpers' destructors join at
    // the closing brace, so errors is read only once all bands are done.
    run(0);
  }  // the helpers are joined here
  // Rethrown in band order, so the exception reported is the one from the lowest band, not the
  // earliest in time.
  for (const std::exception_ptr& e : errors)
    if (e) std::rethrow_exception(e);
}

}  // namespace quillfen
