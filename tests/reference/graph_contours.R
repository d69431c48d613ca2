# Contour vertices of R's volcano at 10 equally spaced levels strictly between
# its smallest and largest value (min + k (max - min) / 11, k = 1..10), by
# grDevices::contourLines. The matrix is laid out with column j of volcano
# along x and row 1 at the top: z[x, y] = volcano[nrow + 1 - y, x], the cell
# centres at x - 0.5 and y - 0.5. Run once from the repository root with
# Rscript; writes tests/data/graph/volcano_contours_r.csv.
v <- volcano
z <- t(v[nrow(v):1, ])
lo <- min(v); hi <- max(v); L <- 10
s <- (hi - lo) / (L + 1)
levels <- lo + (1:L) * s
cl <- contourLines(seq_len(ncol(v)) - 0.5, seq_len(nrow(v)) - 0.5, z, levels = levels)
out <- do.call(rbind, lapply(cl, function(c) data.frame(level = c$level, x = c$x, y = c$y)))
con <- file("tests/data/graph/volcano_contours_r.csv", "w")
writeLines(c(sprintf("# source: %s", R.version.string),
             "# call: contourLines(seq_len(61) - 0.5, seq_len(87) - 0.5, t(volcano[87:1, ]), levels = 94 + (1:10) * 101 / 11)"), con)
write.csv(data.frame(level = sprintf("%.17g", out$level), x = sprintf("%.17g", out$x), y = sprintf("%.17g", out$y)),
          con, row.names = FALSE, quote = FALSE)
close(con)
