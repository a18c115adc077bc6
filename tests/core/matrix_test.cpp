/*
 * Checks the double and float 4x4 matrices: products, transposes, inverses, determinants and
 * singularity. It uses hand-written rows and seeded random matrices, so every run checks the same
 * values.
 */
#include <gtest/gtest.h>

#include <maya/MFloatMatrix.h>
#include <maya/MMatrix.h>
#include <maya/MPoint.h>

#include <random>

namespace {

// Lets a braced 4x4 literal bind to an array reference, so rows can be written inline.
MMatrix fromRows(const double (&rows)[4][4]) { return MMatrix(rows); }

TEST(Matrix, DefaultIsIdentityAndProductsMultiplyRowsByColumns) {
  EXPECT_EQ(MMatrix(), MMatrix::identity);
  const MMatrix a = fromRows({{1, 2, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {3, 0, 0, 1}});
  const MMatrix b = fromRows({{0, 1, 0, 0}, {1, 0, 0, 0}, {0, 0, 2, 0}, {0, 0, 0, 1}});
  // Row 0 of a, (1, 2, 0, 0), gives (0 + 2, 1 + 0, 0, 0) = (2, 1, 0, 0) against b's columns. Row
  // 3, (3, 0, 0, 1), gives (0, 3, 0, 1).
  const MMatrix expected = fromRows({{2, 1, 0, 0}, {1, 0, 0, 0}, {0, 0, 2, 0}, {0, 3, 0, 1}});
  EXPECT_EQ(a * b, expected);
  MMatrix c = a;
  c *= b;
  EXPECT_EQ(c, expected);
  EXPECT_NE(a * b, b * a);
  EXPECT_EQ(a.transpose().transpose(), a);
  // Transposing moves a's bottom-left 3 to row 0, column 3.
  EXPECT_EQ(a.transpose()(0, 3), 3.0);
}

TEST(Matrix, InverseUndoesTheMatrix) {
  // The fixed seed keeps the 50 random matrices the same on every run.
  std::mt19937 random(7);
  std::uniform_real_distribution<double> value(-3.0, 3.0);
  for (int trial = 0; trial < 50; ++trial) {
    MMatrix m;
    for (int r = 0; r < 4; ++r) {
      for (int col = 0; col < 4; ++col) m(r, col) = value(random);
    }
    // Singular draws have no inverse to check, so they are skipped.
    if (m.isSingular()) continue;
    EXPECT_TRUE((m * m.inverse()).isEquivalent(MMatrix::identity, 1e-9)) << m;
    EXPECT_TRUE((m.inverse() * m).isEquivalent(MMatrix::identity, 1e-9)) << m;
  }
  // A matrix needing row exchanges (zero first pivot).
  const MMatrix swap = fromRows({{0, 1, 0, 0}, {1, 0, 0, 0}, {0, 0, 1, 0}, {5, 6, 7, 1}});
  EXPECT_TRUE((swap * swap.inverse()).isEquivalent(MMatrix::identity, 1e-15));
  const MPoint p(1.0, 2.0, 3.0);
  // A point multiplied on the left by the matrix and then its inverse comes back to itself.
  EXPECT_TRUE((p * swap * swap.inverse()).isEquivalent(p, 1e-12));
}

TEST(Matrix, DeterminantsAndSingularity) {
  struct Case {
    double rows[4][4];
    double det4;
    double det3;
    bool singular;
  };
  // Second case: the diagonal 2, 3, 4, 1 gives 24, and the bottom translation row changes neither
  // determinant. Fourth: row 1 is twice row 0. Last: det4 = (1e-8)^4 = 1e-32 and det3 = 1e-24, yet
  // it must not count as singular.
  const Case cases[] = {
      {{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}}, 1.0, 1.0, false},
      {{{2, 0, 0, 0}, {0, 3, 0, 0}, {0, 0, 4, 0}, {7, 8, 9, 1}}, 24.0, 24.0, false},
      {{{0, 1, 0, 0}, {1, 0, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}}, -1.0, -1.0, false},
      {{{1, 2, 3, 0}, {2, 4, 6, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}}, 0.0, 0.0, true},
      {{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 0, 0}, {0, 0, 0, 1}}, 0.0, 0.0, true},
      {{{1e-8, 0, 0, 0}, {0, 1e-8, 0, 0}, {0, 0, 1e-8, 0}, {0, 0, 0, 1e-8}}, 1e-32, 1e-24, false},
  };
  for (const Case& c : cases) {
    const MMatrix m(c.rows);
    EXPECT_NEAR(m.det4x4(), c.det4, 1e-12) << m;
    EXPECT_NEAR(m.det3x3(), c.det3, 1e-12) << m;
    EXPECT_EQ(m.isSingular(), c.singular) << m;
  }
  // A singular matrix has no inverse; the identity stands in for it.
  EXPECT_EQ(MMatrix(cases[3].rows).inverse(), MMatrix::identity);
}

TEST(Matrix, AdjointOverDeterminantIsTheInverse) {
  const MMatrix m = fromRows({{2, 1, 0, 0}, {0, 3, 1, 0}, {1, 0, 4, 0}, {5, 6, 7, 1}});
  // Dividing the adjoint by the determinant must give the same matrix as inverse().
  EXPECT_TRUE((m.adjoint() * (1.0 / m.det4x4())).isEquivalent(m.inverse(), 1e-12));
}

TEST(Matrix, FloatMatrixMatchesTheDoubleOne) {
  const double rows[4][4] = {{2, 1, 0, 0}, {0, 3, 1, 0}, {1, 0, 4, 0}, {5, 6, 7, 1}};
  const MFloatMatrix f(rows);
  EXPECT_TRUE((f * f.inverse()).isEquivalent(MFloatMatrix(), 1e-5F));
  // The float determinant is checked against the double one rounded to float.
  EXPECT_FLOAT_EQ(f.det4x4(), static_cast<float>(MMatrix(rows).det4x4()));
  EXPECT_EQ(f.transpose()(3, 0), 0.0F);
  // The transpose moves rows[3][0], which is 5, to row 0, column 3; rows[0][3], which is 0, moves
  // to row 3, column 0.
  EXPECT_EQ(f.transpose()(0, 3), 5.0F);
}

}  // namespace
