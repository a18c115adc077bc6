// Costs of the value types in the loops plug-ins run: transforming point arrays and inverting matrices.
#include <benchmark/benchmark.h>

#include <maya/MMatrix.h>
#include <maya/MPointArray.h>
#include <maya/MQuaternion.h>
#include <maya/MTransformationMatrix.h>
#include <maya/MVector.h>

#include "core/messages.h"

namespace {

// Translation (1, 2, 3), a 0.7 turn about (1, 1, 0) and scale (2, 1, 0.5); the rotation keeps
// volume, so the determinant is 2 x 1 x 0.5 = 1.
MMatrix sampleTransform() {
  MTransformationMatrix t;
  t.setTranslation(MVector(1.0, 2.0, 3.0), MSpace::kTransform);
  t.rotateTo(MQuaternion(0.7, MVector(1.0, 1.0, 0.0)));
  const double scale[3] = {2.0, 1.0, 0.5};
  t.setScale(scale, MSpace::kTransform);
  return t.asMatrix();
}

void BM_TransformPointArray(benchmark::State& state) {
  const MMatrix m = sampleTransform();
  MPointArray points(static_cast<unsigned int>(state.range(0)), MPoint(1.0, 2.0, 3.0));
  for (auto _ : state) {
    // Each pass transforms the previous pass's result in place, so the points drift from iteration
    // to iteration.
    for (unsigned int i = 0; i < points.length(); ++i) points[i] = points[i] * m;
    benchmark::ClobberMemory();
  }
  // Items are points: with Arg(10000), five iterations report 50,000 items.
  state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_TransformPointArray)->Arg(10000);

// Gauss-Jordan (what inverse() does) against the adjugate over the determinant.
void BM_MatrixInverse(benchmark::State& state) {
  MMatrix m = sampleTransform();
  for (auto _ : state) {
    benchmark::DoNotOptimize(m.inverse());
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_MatrixInverse);

void BM_MatrixInverseByAdjoint(benchmark::State& state) {
  MMatrix m = sampleTransform();
  for (auto _ : state) {
    // For the sample matrix det4x4() is 1, so this scales the adjugate by 1.
    benchmark::DoNotOptimize(m.adjoint() * (1.0 / m.det4x4()));
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_MatrixInverseByAdjoint);

void BM_PostMessageSilenced(benchmark::State& state) {
  loom::setMessagesPrinted(false);
  for (auto _ : state) {
    loom::postMessage(loom::MessageKind::Info, "Vertex 12 moved");
    // The message store is cleared past 50,000 entries so its growth stays bounded over a long
    // run.
    if (loom::messageCount() > 50000) loom::clearMessages();
  }
  loom::clearMessages();
  // Printing is turned back on for whatever runs next.
  loom::setMessagesPrinted(true);
}
BENCHMARK(BM_PostMessageSilenced);

}  // namespace
