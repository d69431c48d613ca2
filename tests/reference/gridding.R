# Gridding references on meuse (x, y, log(copper)), 155 points.
# Trend: lm(z ~ x + y). Residuals r are interpolated on a grid of M = 12 rows
# and N = 15 columns over the square of side 1.05 times the larger extent,
# centred on the bounding box, node (i, j) at x = minx + (j - 1) s / (N - 1),
# y = miny + (M - i) s / (M - 1).
# Inverse distance: gstat::idw(r ~ 1, points, nodes, idp = 1, nmax = k);
# kriging: gstat::krige(r ~ 1, points, nodes, model = vgm(c, "Sph" | "Exp" |
# "Gau", a, c0)) with sqrt(var1.var), the cubic model by a transcription of
# ordinary kriging (solve of the bordered system); cross-validation by
# gstat::krige.cv (leave-one-out); classes by gstat::variogram with the
# boundaries j max / B (the largest pair dropped by lowering the last one);
# the exhaustive fit over 4 x 1001 ranges by quadprog::solve.QP (nugget and
# scale >= 0).
# Run: Rscript tests/reference/gridding.R   (from the repository root)
suppressMessages({library(sp); library(gstat); library(quadprog)})
data(meuse)
x <- meuse$x; y <- meuse$y; z <- log(meuse$copper); n <- length(z)
fit <- lm(z ~ x + y); b <- coef(fit)
r <- residuals(fit)
pts <- data.frame(x = x, y = y, r = r); coordinates(pts) <- ~x + y
M <- 12; N <- 15
s <- max(1.05 * diff(range(x)), 1.05 * diff(range(y)))
cx <- (min(x) + max(x)) / 2; cy <- (min(y) + max(y)) / 2
minx <- cx - s / 2; miny <- cy - s / 2
nodes <- expand.grid(j = 1:N, i = 1:M)
nodes$x <- minx + (nodes$j - 1) * s / (N - 1)
nodes$y <- miny + (M - nodes$i) * s / (M - 1)
trendat <- function(px, py) b[1] + b[2] * px + b[3] * py
g <- nodes; coordinates(g) <- ~x + y

out <- file("tests/data/geometry/gridding_meuse.csv", "w")
writeLines(c("# meuse x, y, log(copper): kind 0 points (i, x, y, z); 1 lm(z ~ x + y) (b0, b1, b2);",
             "# 2 idw grid (k, i, j, residual estimate, value with trend); 3 kriging grid (model, i, j, estimate, value, se);",
             "# 4 cross-validation (method: k for idw, 1000 + model for kriging; point, estimate with trend);",
             "# 5 classes (B, j, np, dist, gamma); 6 models (model, h, gamma) with c0 = 0.03, c = 0.12, a = 700;",
             "# 7 optimize (B, model, range, nugget, scale); 12 x 15 nodes; kriging with c0 = 0.03, c = 0.12, a = 700",
             sprintf("# source: %s, gstat %s, sp %s, quadprog %s (tests/reference/gridding.R)", R.version.string,
                     packageVersion("gstat"), packageVersion("sp"), packageVersion("quadprog")),
             "kind,a,b,c,d,e,f"), out)
row <- function(...) writeLines(paste(sprintf("%.17g", c(...)), collapse = ","), out)
for (i in 1:n) row(0, i, x[i], y[i], z[i], 0, 0)
row(1, 0, b[1], b[2], b[3], 0, 0)

for (k in c(10, n)) {
  p <- idw(r ~ 1, pts, g, idp = 1, nmax = k, debug.level = 0)
  for (m in seq_len(nrow(nodes)))
    row(2, k, nodes$i[m], nodes$j[m], p$var1.pred[m], p$var1.pred[m] + trendat(nodes$x[m], nodes$y[m]), 0)
}

c0 <- 0.03; cc <- 0.12; a <- 700
cubic <- function(h) { t <- pmin(h / a, 1); ifelse(h == 0, 0, c0 + cc * (7 * t^2 - 8.75 * t^3 + 3.5 * t^5 - 0.75 * t^7)) }
gammaof <- list(function(h) variogramLine(vgm(cc, "Sph", a, c0), dist_vector = h)$gamma,
                function(h) variogramLine(vgm(cc, "Exp", a, c0), dist_vector = h)$gamma,
                function(h) variogramLine(vgm(cc, "Gau", a, c0), dist_vector = h)$gamma,
                cubic)
for (model in 0:2) {
  v <- vgm(cc, c("Sph", "Exp", "Gau")[model + 1], a, c0)
  p <- krige(r ~ 1, pts, g, model = v, debug.level = 0)
  for (m in seq_len(nrow(nodes)))
    row(3, model, nodes$i[m], nodes$j[m], p$var1.pred[m], p$var1.pred[m] + trendat(nodes$x[m], nodes$y[m]),
        sqrt(p$var1.var[m]))
}
# The cubic model: ordinary kriging from the bordered system of all points.
D <- as.matrix(dist(cbind(x, y)))
K <- rbind(cbind(cubic(D), 1), c(rep(1, n), 0))
for (m in seq_len(nrow(nodes))) {
  gv <- c(cubic(sqrt((x - nodes$x[m])^2 + (y - nodes$y[m])^2)), 1)
  l <- solve(K, gv)
  est <- sum(l[1:n] * r)
  row(3, 3, nodes$i[m], nodes$j[m], est, est + trendat(nodes$x[m], nodes$y[m]), sqrt(sum(l * gv)))
}

for (k in c(10, n)) {
  cv <- krige.cv(r ~ 1, pts, nmax = k, set = list(idp = 1), debug.level = 0)
  for (i in 1:n) row(4, k, i, cv$var1.pred[i] + trendat(x[i], y[i]), 0, 0, 0)
}
for (model in 0:2) {
  v <- vgm(cc, c("Sph", "Exp", "Gau")[model + 1], a, c0)
  cv <- krige.cv(r ~ 1, pts, model = v, debug.level = 0)
  for (i in 1:n) row(4, 1000 + model, i, cv$var1.pred[i] + trendat(x[i], y[i]), 0, 0, 0)
}
for (i in 1:n) {
  Ki <- K[-i, -i]
  gv <- c(cubic(D[i, -i]), 1)
  l <- solve(Ki, gv)
  row(4, 1003, i, sum(l[1:(n - 1)] * r[-i]) + trendat(x[i], y[i]), 0, 0, 0)
}

maxd <- max(D)
classes <- list()
for (B in c(10, 25)) {
  bounds <- (0:B) * maxd / B
  bounds[B + 1] <- maxd * (1 - 1e-12)
  v <- variogram(r ~ 1, pts, boundaries = bounds)
  # every class of this data holds pairs
  stopifnot(nrow(v) == B)
  classes[[as.character(B)]] <- v
  for (j in 1:B) row(5, B, j, v$np[j], v$dist[j], v$gamma[j], 0)
}
hs <- c(0, a / 2, a, 2 * a)
for (model in 0:3) for (h in hs) row(6, model, h, if (h == 0) c0 else gammaof[[model + 1]](h), 0, 0, 0)

shapes <- list(function(t) ifelse(t < 1, 1.5 * t - 0.5 * t^3, 1), function(t) 1 - exp(-t),
               function(t) 1 - exp(-t^2),
               function(t) ifelse(t < 1, 7 * t^2 - 8.75 * t^3 + 3.5 * t^5 - 0.75 * t^7, 1))
for (B in c(10, 25)) {
  v <- classes[[as.character(B)]]
  best <- Inf
  for (model in 0:3) for (j in 0:1000) {
    rg <- maxd / 2 + j * maxd / 1000
    X <- cbind(1, shapes[[model + 1]](v$dist / rg))
    q <- solve.QP(crossprod(X), drop(crossprod(X, v$gamma)), diag(2), c(0, 0))
    sse <- sum((v$gamma - X %*% q$solution)^2)
    if (sse < best) { best <- sse; keep <- c(model, rg, pmax(q$solution, 0)) }
  }
  row(7, B, keep[1], keep[2], keep[3], keep[4], best)
}
close(out)

# The points of jura.pred (Xloc, Yloc, Ni) for tests/reference/gridding.py.
data(jura)
out <- file("tests/data/geometry/gridding_jura_points.csv", "w")
writeLines(c("# jura.pred Xloc, Yloc, Ni (259 points): i, x, y, z",
             sprintf("# source: %s, gstat %s (tests/reference/gridding.R)", R.version.string, packageVersion("gstat")),
             "i,x,y,z"), out)
writeLines(sprintf("%d,%.17g,%.17g,%.17g", seq_len(nrow(jura.pred)), jura.pred$Xloc, jura.pred$Yloc, jura.pred$Ni), out)
close(out)

# The points of walker (X, Y, V; 470 points) for the benchmarks
# (bench/geometry_bench, tests/reference/bench_gridding.R and .py).
data(walker)
w <- as.data.frame(walker)
out <- file("tests/data/geometry/gridding_walker.csv", "w")
writeLines(c("# walker X, Y, V (470 points): i, x, y, z",
             sprintf("# source: %s, gstat %s (tests/reference/gridding.R)", R.version.string, packageVersion("gstat")),
             "i,x,y,z"), out)
writeLines(sprintf("%d,%.17g,%.17g,%.17g", seq_len(nrow(w)), w$X, w$Y, w$V), out)
close(out)
