// Splitting the rows of one picture over a few threads: the pixel operations of a single
// render (resample, sharpen, the frame's blur) use every core this way, while a batch that
// renders several files at once keeps one thread per render.
#pragma once

#include <functional>
#include <vector>

namespace quillfen {

/// How many threads one picture's pixel operation uses when the caller does not say: 1
/// until set. The desktop program sets the number of cores; the batch sets what its jobs
/// leave free. Values below 1 count as 1. Any thread may read it.
void SetPictureThreads(int threads);
int PictureThreads();

/// Calls work(first, end) for bands of consecutive rows that together cover [0, rows) in
/// order, each band at least `minRows` rows (but the last), on up to `threads` threads (0:
/// PictureThreads()), the calling thread included. Returns when every band is done; the
/// first exception a band throws is thrown again here. The bands depend only on `rows`,
/// `threads` and `minRows`, so work that writes only its own rows gives the same pixels
/// with any number of threads.
void ForEachRowBand(int rows, int threads, int minRows,
                    const std::function<void(int first, int end)>& work);

/// The first row of every band ForEachRowBand makes for these arguments, in order; the first
/// is 0 (none for rows <= 0).
std::vector<int> RowBandStarts(int rows, int threads, int minRows);

}  // namespace quillfen
