"""Prints where this interpreter takes pure-Python packages under an install prefix, relative to
the prefix: Debian's dist-packages for /usr and /usr/local, else the prefix's site-packages."""
import os
import sys
import sysconfig

prefix = os.path.normpath(sys.argv[1])
schemes = sysconfig.get_scheme_names()
if prefix == "/usr" and "deb_system" in schemes:
    path = sysconfig.get_path("purelib", "deb_system")
elif prefix == "/usr" and os.path.isdir("/usr/lib/python3/dist-packages"):
    path = "/usr/lib/python3/dist-packages"  # Debian's, when another interpreter runs this
elif prefix == "/usr/local" and "posix_local" in schemes:
    path = sysconfig.get_path("purelib", "posix_local")
else:
    scheme = "nt" if os.name == "nt" else "posix_prefix"
    path = sysconfig.get_path("purelib", scheme, vars={"base": prefix, "platbase": prefix})
print(os.path.relpath(path, prefix).replace(os.sep, "/"))
