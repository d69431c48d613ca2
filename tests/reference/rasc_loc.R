# Lines of correlation for the ranking-scaling tests: for every well of
# tests/data/stratigraphy/rasc_synthetic.txt, the points (position of the
# event in the true order, its level) of the recorded events, and the fitted
# values of lm(y ~ x + I(x^2)); where the vertex of that parabola lies
# strictly inside the x range, those of lm(y ~ x) instead.
# Writes tests/data/stratigraphy/rasc_loc.txt: per well "well n kind" then
# lines "x y fitted". Run from the top folder: Rscript tests/reference/rasc_loc.R
lines <- readLines("tests/data/stratigraphy/rasc_synthetic.txt")
lines <- lines[!startsWith(lines, "#")]
order <- as.integer(strsplit(lines[1], " ")[[1]][-1])
out <- file("tests/data/stratigraphy/rasc_loc.txt", "w")
writeLines(sprintf("# lm fitted values, %s", R.version.string), out)
# Well 0 is made by hand: a parabola turning inside its x range.
for (k in c(1, seq_along(lines)[-1])) {
  if (k == 1) {
    x <- 1:6; y <- c(5, 2, 1, 1.5, 3, 6)
  } else {
    cells <- strsplit(lines[k], " ")[[1]][-1]
    x <- c(); y <- c()
    for (p in seq_along(order)) {
      v <- cells[order[p]]
      if (v != ".") { x <- c(x, p); y <- c(y, as.numeric(v)) }
    }
  }
  q <- lm(y ~ x + I(x^2))
  b <- coef(q)
  kind <- "quadratic"
  fit <- fitted(q)
  if (b[3] != 0) {
    t <- -b[2] / (2 * b[3])
    if (t > min(x[1], x[length(x)]) && t < max(x[1], x[length(x)])) {
      fit <- fitted(lm(y ~ x)); kind <- "line"
    }
  }
  writeLines(sprintf("well %d %d %s", k - 1, length(x), kind), out)
  writeLines(sprintf("%d %.17g %.17g", x, y, fit), out)
}
close(out)
