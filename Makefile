# The two commands of the README. Each installs what the machine lacks first.
.PHONY: demo test clean

demo:
	scripts/install-dependencies.sh
	scripts/demo.sh

test:
	scripts/install-dependencies.sh
	scripts/test.sh

clean:
	rm -rf build
