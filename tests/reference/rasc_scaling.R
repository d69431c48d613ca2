# Scaling of a ranked sequence of stratigraphic events, written out in R from
# the method's description: pair frequencies by position, normal scores
# clipped at 1.645, usable pairs with runs of five saturated pairs, weighted
# distances, sorting and reordering, at most five passes.
#
# The normal distribution function and its inverse are NOT R's pnorm/qnorm:
# the method defines its own approximations (a five-term polynomial for the
# distribution function; for the inverse a rational approximation applied
# once more at the probability shifted by its own error), and they are
# written out below from those definitions. With R's qnorm the distances
# would differ by up to about 1e-4 (the inverse's accuracy); with the same
# approximations they agree to rounding, and the test compares at 1e-10.
#
# Writes tests/data/stratigraphy/rasc_scaling.txt: for each set its wells and
# sequence (input), then passes, the final sequence, cumulative distances and
# per interval the sample size, weight and standard deviation.
# Run from the repository root: Rscript tests/reference/rasc_scaling.R

AAA <- 1.645

ztof <- function(z) {
  x <- abs(z)
  t <- 1 / (1 + 0.2316419 * x)
  phi <- exp(-x^2 / 2) / sqrt(6.283185308)
  p <- 1 - phi * (0.31938153 * t - 0.356563782 * t^2 + 1.781477937 * t^3 -
                  1.821255978 * t^4 + 1.330274429 * t^5)
  if (z >= 0) p else 1 - p
}

ratq <- function(p) {
  q <- min(p, 1 - p)
  s <- sqrt(log(1 / q^2))
  z <- s - (2.515517 + 0.802853 * s + 0.010328 * s^2) /
           (1 + 1.432788 * s + 0.189269 * s^2 + 0.001308 * s^3)
  if (p <= 0.5) -z else z
}
invnorm <- function(p) ratq(2 * p - ztof(ratq(p)))

recorded <- function(v) !is.na(v) && v != 0

scaleSet <- function(ev, rank, mc2) {
  N <- length(rank); M <- nrow(ev)
  s <- matrix(0, N, N)
  for (i in seq_len(N)) for (j in seq_len(N)) if (i != j) {
    a <- rank[i]; b <- rank[j]; cnt <- 0
    for (w in seq_len(M)) {
      x <- ev[w, a]; y <- ev[w, b]
      if (recorded(x) && recorded(y)) cnt <- cnt + (if (x < y) 1 else if (x == y) 0.5 else 0)
    }
    s[i, j] <- cnt
  }
  # In place, row by row: a cleared entry counts as 0 for its mirror.
  for (i in seq_len(N)) for (j in seq_len(N)) if (mc2 > s[i, j] + s[j, i]) s[i, j] <- 0
  z <- s
  computeZ <- function(z) {
    d <- ztof(-AAA); e <- ztof(AAA)
    for (i in seq_len(N)) for (j in seq_len(N)) if (i < j) {
      f <- z[i, j]; l <- f + z[j, i]
      if (l == 0) z[i, j] <- 9
      else if (f / l == 1) { z[i, j] <- AAA; z[j, i] <- d * l }
      else if (f / l == 0) { z[i, j] <- -AAA; z[j, i] <- e * l }
      else z[i, j] <- invnorm(f / l)
    }
    z
  }
  outside <- function(v) v < -3 || v > 3
  dist <- function(z) {
    mp <- integer(max(N - 1, 0))
    for (i in seq_len(N - 1)) {
      cnt <- 0
      run <- 0
      for (l in rev(seq_len(i - 1))) {
        a <- z[l, i]; b <- z[l, i + 1]
        if (outside(a) || outside(b)) next
        run <- if (a == AAA && b == AAA) run + 1 else 0
        cnt <- cnt + 1
        if (run == 5) { cnt <- cnt - 5; break }
      }
      if (run >= 1 && run <= 4) cnt <- cnt - run
      if (z[i, i + 1] >= -AAA && z[i, i + 1] <= AAA) cnt <- cnt + 1
      run <- 0
      if (i + 2 <= N) for (k in (i + 2):N) {
        a <- z[i, k]; b <- z[i + 1, k]
        if (outside(a) || outside(b)) next
        run <- if (a == AAA && b == AAA) run + 1 else 0
        cnt <- cnt + 1
        if (run == 5) { cnt <- cnt - 5; break }
      }
      if (run >= 1 && run <= 4) cnt <- cnt - run
      mp[i] <- cnt
    }
    mp
  }
  G <- ztof(-AAA)
  weight <- function(J, C, adjust) {
    if (adjust) { n <- C / G; K <- (n - 0.5) / n; J <- invnorm(K) }
    else { K <- ztof(J); n <- C / (1 - K) }
    list(w = n * exp(-J * J) / (6.283185308 * K * (1 - K)), J = J)
  }
  wdist <- function(z, mp) {
    qdar <- numeric(N); st <- numeric(max(N - 1, 0)); wgt <- st
    for (L in seq_len(N - 1)) {
      T <- 0; S1 <- 0; S2 <- 0
      pairStep <- function(J1, C1, J2, C2, forward, run) {
        differ <- J2 - J1 != 0
        a <- weight(J1, C1, differ && J1 == AAA)
        b <- weight(J2, C2, differ && J2 == AAA)
        W <- a$w * b$w / (a$w + b$w)
        run <- if (J1 == AAA && J2 == AAA) run + 1 else 0
        if (run == 5) return(list(stop = TRUE, run = run))
        d <- if (forward) a$J - b$J else b$J - a$J
        list(stop = FALSE, run = run, s1 = d * W, s2 = d * d * W,
             t = if (d * W == 0 && J1 == AAA) 0 else W)
      }
      run <- 0
      for (Mi in rev(seq_len(L - 1))) {
        J1 <- z[Mi, L]; J2 <- z[Mi, L + 1]
        if (outside(J1) || outside(J2)) next
        r <- pairStep(J1, z[L, Mi], J2, z[L + 1, Mi], FALSE, run)
        run <- r$run
        if (r$stop) break
        S1 <- S1 + r$s1; S2 <- S2 + r$s2; T <- T + r$t
      }
      J <- z[L, L + 1]
      if (J >= -AAA && J <= AAA) {
        a <- weight(J, z[L + 1, L], J == AAA)
        T <- T + a$w; S1 <- S1 + a$w * a$J; S2 <- S2 + a$w * a$J^2
      }
      run <- 0
      if (L + 2 <= N) for (K in (L + 2):N) {
        J1 <- z[L, K]; J2 <- z[L + 1, K]
        if (outside(J1) || outside(J2)) next
        r <- pairStep(J1, z[K, L], J2, z[K, L + 1], TRUE, run)
        run <- r$run
        if (r$stop) break
        S1 <- S1 + r$s1; S2 <- S2 + r$s2; T <- T + r$t
      }
      D <- if (T == 0) 0 else S1 / T
      den <- (mp[L] - 1) * T
      v <- if (den != 0) (S2 - D^2 * T) / den else 0
      sd <- if (v < 0) -111.1111 else sqrt(v)
      if (den == 0 || mp[L] == 1) sd <- 999.9999
      qdar[L + 1] <- qdar[L] + D
      st[L] <- sd; wgt[L] <- T
    }
    list(qdar = qdar, st = st, wgt = wgt)
  }
  order1 <- function(qdar, ircode) {
    temp <- seq_len(N); qdar[1] <- 0
    repeat {
      moved <- FALSE
      for (p in seq_len(N - 1)) if (qdar[p] > qdar[p + 1]) {
        qdar[c(p, p + 1)] <- qdar[c(p + 1, p)]
        ircode[c(p, p + 1)] <- ircode[c(p + 1, p)]
        temp[c(p, p + 1)] <- temp[c(p + 1, p)]
        moved <- TRUE
      }
      if (!moved) break
    }
    list(qdar = qdar, ircode = ircode, temp = temp)
  }
  reord <- function(z, temp) {
    d <- ztof(-AAA); e <- ztof(AAA)
    for (i in seq_len(N)) for (j in seq_len(N)) if (i < j) {
      f <- z[i, j]
      if (f >= 3) { z[i, j] <- 0; z[j, i] <- 0 }
      else if (f == AAA) { z[i, j] <- z[j, i] / d; z[j, i] <- 0 }
      else if (f == -AAA) { z[j, i] <- z[j, i] / e; z[i, j] <- 0 }
      else z[i, j] <- z[j, i] * ztof(f) / (1 - ztof(f))
    }
    z[temp, temp, drop = FALSE]
  }
  z <- computeZ(z)
  ircode <- rank; jircod <- ircode
  onePass <- function() {
    mp <<- dist(z)
    w <- wdist(z, mp)
    o <- order1(w$qdar, jircod)
    qdar <<- o$qdar; ircode <<- o$ircode; temp <<- o$temp
    st <<- w$st; wgt <<- w$wgt
  }
  mp <- NULL; qdar <- NULL; temp <- NULL; st <- NULL; wgt <- NULL
  onePass()
  v <- 1
  repeat {
    converged <- all(jircod == ircode) || v == 5
    if (!converged) { z <- reord(z, temp); jircod <- ircode; z <- computeZ(z) }
    onePass()
    if (converged) break
    v <- v + 1
  }
  list(passes = v, ircode = ircode, qdar = qdar, ssize = mp, wgt = wgt, st = st)
}

out <- "tests/data/stratigraphy/rasc_scaling.txt"
con <- file(out, "w")
writeLines(c(paste0("# tests/reference/rasc_scaling.R, ", R.version.string),
             "# set name mc2 / wells M N + M rows (0 or . not recorded) / order / results"), con)
fmt <- function(x) trimws(formatC(x, digits = 17, format = "g"))
emit <- function(name, ev, rank, mc2 = 1) {
  r <- scaleSet(ev, rank, mc2)
  writeLines(paste("set", name, mc2), con)
  writeLines(paste("wells", nrow(ev), ncol(ev)), con)
  for (w in seq_len(nrow(ev))) writeLines(paste(ifelse(is.na(ev[w, ]), ".", as.character(ev[w, ])), collapse = " "), con)
  writeLines(paste(c("order", rank), collapse = " "), con)
  writeLines(paste("passes", r$passes), con)
  writeLines(paste(c("ircode", r$ircode), collapse = " "), con)
  writeLines(paste(c("qdar", fmt(r$qdar)), collapse = " "), con)
  writeLines(paste(c("ssize", r$ssize), collapse = " "), con)
  writeLines(paste(c("wgt", fmt(r$wgt)), collapse = " "), con)
  writeLines(paste(c("st", fmt(r$st)), collapse = " "), con)
}

# The synthetic set, in its true order (the ranking's result).
syn <- readLines("tests/data/stratigraphy/rasc_synthetic.txt")
syn <- syn[!grepl("^#", syn) & nzchar(syn)]
ord <- as.integer(strsplit(sub("^order ", "", syn[grepl("^order", syn)]), " +")[[1]])
rows <- lapply(syn[!grepl("^order", syn)], function(l) {
  f <- strsplit(l, " +")[[1]][-1]
  suppressWarnings(as.numeric(ifelse(f == ".", NA, f)))
})
emit("synthetic", do.call(rbind, rows), ord)

m <- function(...) do.call(rbind, list(...))
emit("ordered", m(c(1, 2), c(1, 2), c(1, 2), c(2, 1)), c(1, 2))
emit("exchanged", m(c(1, 2), c(1, 2), c(1, 2), c(2, 1)), c(2, 1))
emit("unseen", m(c(0, 0, 1), c(2, 0, 6), c(2, 4, 0)), c(1, 2, 3))
emit("unfinished", m(c(1, 0, 4, 0), c(3, 3, 3, 4)), c(1, 2, 3, 4))
emit("saturated", m(1:9, 1:9, 1:9), 1:9)
emit("saturatedmixed", m(1:9, c(1:7, 9, 8), 1:9, c(2, 1, 3:9)), 1:9)
emit("threshold", m(c(1, 2, 3), c(1, 3, 2), c(2, 1, 3), c(1, 2, 0)), c(1, 2, 3), 3)
emit("one", m(3), 1)
close(con)
