// Small pictures for the demo's picture columns, drawn rather than shipped:
// PNG bytes of a few kilobytes, the same bytes for the same seed.
#pragma once

#include <QByteArray>
#include <cstdint>

namespace strandix::demodb {

// A head-and-shoulders silhouette on a coloured background.
QByteArray DrawPortraitPng(std::uint64_t seed);
// A simple machine part (a gear, a box, a bolt) on a light background.
QByteArray DrawPartPng(std::uint64_t seed);

}  // namespace strandix::demodb
