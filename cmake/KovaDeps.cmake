# Libraries the framework links (image codecs and the like).
