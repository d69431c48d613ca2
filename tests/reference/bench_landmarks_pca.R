# Timing peer of the landmark eigenvalue bootstrap in bench/geometry_bench.cpp:
# 1000 replicates of prcomp on 200 specimens drawn with replacement from 200
# configurations of 50 landmarks, sin(0.7 i + 1.3 j) + 0.2 cos(0.05 i j).
#   Rscript tests/reference/bench_landmarks_pca.R
i <- rep(1:200, times = 100)
j <- rep(1:100, each = 200)
X <- matrix(sin(0.7 * i + 1.3 * j) + 0.2 * cos(0.05 * i * j), 200, 100)
set.seed(1)
e <- replicate(1000, prcomp(X[sample(200, replace = TRUE), ])$sdev^2)
cat(dim(e), "\n")
