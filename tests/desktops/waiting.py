"""Waiting on a condition with a deadline, for the desktops' modules and checks."""
import time


def poll(condition, timeout, interval=0.05, what="the condition"):
    """Calls condition() until it returns something true, which it returns; raises TimeoutError
    once `timeout` seconds have passed without."""
    deadline = time.monotonic() + timeout
    while True:
        result = condition()
        if result:
            return result
        if time.monotonic() >= deadline:
            raise TimeoutError(f"{what} did not come within {timeout} s")
        time.sleep(interval)
