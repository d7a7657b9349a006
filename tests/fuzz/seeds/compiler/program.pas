program P; uses A, B; interface implementation (* c *) { d } // e
-- f
/* g */ begin end.