# Reference values for the Fourier transforms and the linear detrending.
# Run by hand from the repository root: Rscript tests/reference/numlib_fourier.R
# Writes tests/data/numlib/fourier_r.csv and detrend_r.csv.

out <- "tests/data/numlib"
ver <- R.version.string
num <- function(x) sprintf("%.17g", x)

source("tests/reference/common.R")

s <- as.numeric(sunspot.year)
z <- list(complex(real = as.numeric(AirPassengers)[1:128], imaginary = 0),
          complex(real = s[1:256], imaginary = rev(s[1:256])))
rows <- lapply(seq_along(z), function(k) {
  v <- z[[k]]
  f <- fft(v)
  b <- fft(v, inverse = TRUE)
  data.frame(set = k, re = Re(v), im = Im(v), fft_re = Re(f), fft_im = Im(f), inv_re = Re(b), inv_im = Im(b))
})
write_table("fourier_r.csv",
  "set 1 z = AirPassengers[1:128] (imaginary 0), 2 z = complex(real = sunspot.year[1:256], imaginary = rev(sunspot.year[1:256])); fft(z); fft(z, inverse = TRUE)",
  do.call(rbind, rows))

x <- as.numeric(time(sunspot.year))
write_table("detrend_r.csv", "x = time(sunspot.year), y = sunspot.year, residuals(lm(y ~ x))",
  data.frame(x = x, y = s, resid = unname(residuals(lm(s ~ x)))))
